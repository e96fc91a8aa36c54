/** @file
 * zederi9: the simple application location descriptor (tag 0x15 of the AIT, ETSI TS 102 809).
 */
#ifndef ZEDERI9_DESCRIPTORS_SIMPLE_APPLICATION_LOCATION_H
#define ZEDERI9_DESCRIPTORS_SIMPLE_APPLICATION_LOCATION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Where an application of an AIT starts: its initial path, relative to the base its transport
 * protocol gives (an HTTP URL base, a carousel's root), every payload byte. Allocated
 * zero-filled. A descriptor of the AIT's own tag space: tag 0x15 means this only there. */
typedef struct sectab_simple_application_location_dr_s {
  uint8_t i_path_length;       /**< bytes of i_initial_path in use */
  uint8_t i_initial_path[255]; /**< initial_path_bytes */
} sectab_simple_application_location_dr_t;

/** The decoded record of a descriptor with tag 0x15, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, or out of memory. Every length, 0 included, is accepted. */
SECTAB_API sectab_simple_application_location_dr_t* sectab_DecodeSimpleApplicationLocationDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor of i_path_length bytes from *p_decoded, owned by the caller until it is added
 * to a table; null when out of memory. When b_duplicate is true, a copy of the record is attached
 * as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenSimpleApplicationLocationDr(
    sectab_simple_application_location_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
