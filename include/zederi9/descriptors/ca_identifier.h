/** @file
 * zederi9: DVB CA identifier descriptor (tag 0x53, ETSI EN 300 468 6.2.5).
 */
#ifndef ZEDERI9_DESCRIPTORS_CA_IDENTIFIER_H
#define ZEDERI9_DESCRIPTORS_CA_IDENTIFIER_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_ca_system_s {
  uint16_t i_ca_system_id;
} sectab_ca_system_t;

/** The CA systems of a bouquet, service or event. Allocated zero-filled. */
typedef struct sectab_ca_identifier_dr_s {
  uint8_t i_number; /**< at most 127 */
  sectab_ca_system_t p_system[127];
} sectab_ca_identifier_dr_t;

/** The decoded record, or null (another tag, or empty; an odd last byte is ignored). */
SECTAB_API sectab_ca_identifier_dr_t* sectab_DecodeCAIdentifierDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor; i_number above 127 is first clamped to 127 in the caller's record. */
SECTAB_API sectab_descriptor_t* sectab_GenCAIdentifierDr(sectab_ca_identifier_dr_t* p_decoded,
                                                         bool b_duplicate);

SECTAB_END_DECLS

#endif
