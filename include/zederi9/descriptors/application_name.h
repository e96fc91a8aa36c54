/** @file
 * zederi9: the application name descriptor (tag 0x01 of the AIT, ETSI TS 102 809).
 */
#ifndef ZEDERI9_DESCRIPTORS_APPLICATION_NAME_H
#define ZEDERI9_DESCRIPTORS_APPLICATION_NAME_H

#include "../descriptor.h"
#include "multilingual_names.h"

SECTAB_BEGIN_DECLS

/** An application's name in several languages, in wire order: each entry an ISO 639 language
 * code and the name's bytes (a DVB string), which are i_name_length bytes of i_name_bytes from
 * i_name_offset. Allocated zero-filled. A descriptor of the AIT's own tag space: tag 0x01 means
 * this only there. */
typedef struct sectab_application_name_dr_s {
  uint8_t i_names_number;                 /**< entries in use, at most 63 */
  sectab_multilingual_name_t p_names[63]; /**< the entries in wire order */
  uint8_t i_name_bytes[255];              /**< the names' bytes, one after the other */
} sectab_application_name_dr_t;

/** The decoded record of a descriptor with tag 0x01, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, entries that do not fill the payload exactly (a name
 * running past its end, or 1 to 3 bytes left over), a record another codec of the tag cached
 * there (the SCTE 35 DTMF descriptor shares the tag), or out of memory.
 * No entry at all is valid. */
SECTAB_API sectab_application_name_dr_t* sectab_DecodeApplicationNameDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: each
 * entry's language code, length and name bytes. Null when i_names_number exceeds 63, a name
 * runs past i_name_bytes, the descriptor would exceed 255 bytes, or out of memory. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenApplicationNameDr(sectab_application_name_dr_t* p_decoded,
                                                            bool b_duplicate);

SECTAB_END_DECLS

#endif
