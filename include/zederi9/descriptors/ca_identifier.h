/** @file
 * zederi9: DVB CA identifier descriptor (tag 0x53, ETSI EN 300 468 6.2.5).
 */
#ifndef ZEDERI9_DESCRIPTORS_CA_IDENTIFIER_H
#define ZEDERI9_DESCRIPTORS_CA_IDENTIFIER_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One conditional access system. */
typedef struct sectab_ca_system_s {
  uint16_t i_ca_system_id; /**< CA_system_id */
} sectab_ca_system_t;

/** The CA systems of a bouquet, service or event. Allocated zero-filled. */
typedef struct sectab_ca_identifier_dr_s {
  uint8_t i_number;                 /**< entries of p_system in use, at most 127 */
  sectab_ca_system_t p_system[127]; /**< the systems in wire order */
} sectab_ca_identifier_dr_t;

/** The decoded record of a descriptor with tag 0x53, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, length 0, or out of memory. An odd last byte is ignored. */
SECTAB_API sectab_ca_identifier_dr_t* sectab_DecodeCAIdentifierDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. i_number above 127 is first clamped to 127 in the caller's record. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenCAIdentifierDr(sectab_ca_identifier_dr_t* p_decoded,
                                                         bool b_duplicate);

SECTAB_END_DECLS

#endif
