/** @file
 * zederi9: the stuffing descriptor (tag 0x42, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_STUFFING_H
#define ZEDERI9_DESCRIPTORS_STUFFING_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Bytes that only fill room; kept as they are. */
typedef struct sectab_stuffing_dr_s {
  uint8_t i_stuffing_length;    /**< bytes in use: the descriptor length */
  uint8_t i_stuffing_byte[255]; /**< stuffing_byte */
} sectab_stuffing_dr_t;

/** The decoded record of a descriptor with tag 0x42, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag or out of memory; every length is accepted. */
SECTAB_API sectab_stuffing_dr_t* sectab_DecodeStuffingDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. The descriptor carries i_stuffing_length bytes of i_stuffing_byte. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenStuffingDr(sectab_stuffing_dr_t* p_decoded,
                                                     bool b_duplicate);

SECTAB_END_DECLS

#endif
