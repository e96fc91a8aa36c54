/** @file
 * zederi9: the component name descriptor (tag 0xA3, ATSC A/65): the name of an elementary
 * stream.
 */
#ifndef ZEDERI9_DESCRIPTORS_COMPONENT_NAME_H
#define ZEDERI9_DESCRIPTORS_COMPONENT_NAME_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The name of a component of a programme (in a PMT's stream loop), a multiple_string_structure
 * kept as raw bytes (atsc_text.h reads it). Allocated zero-filled. */
typedef struct sectab_component_name_dr_s {
  uint8_t i_component_name_string_length; /**< bytes of i_component_name_string in use */
  uint8_t i_component_name_string[255];   /**< component_name_string as transmitted */
} sectab_component_name_dr_t;

/** The decoded record of a descriptor with tag 0xA3, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, length 0 (a multiple string structure has at least its
 * count), or out of memory. The caller decodes it in an ATSC stream. */
SECTAB_API sectab_component_name_dr_t* sectab_DecodeComponentNameDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor of i_component_name_string_length bytes from *p_decoded, owned by the caller
 * until it is added to a table; null when i_component_name_string_length is 0 or out of memory.
 * When b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenComponentNameDr(sectab_component_name_dr_t* p_decoded,
                                                          bool b_duplicate);

SECTAB_END_DECLS

#endif
