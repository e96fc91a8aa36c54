/** @file
 * zederi9: the maximum bitrate descriptor (ISO/IEC 13818-1 2.6.26, tag 0x0E).
 */
#ifndef ZEDERI9_DESCRIPTORS_MAXIMUM_BITRATE_H
#define ZEDERI9_DESCRIPTORS_MAXIMUM_BITRATE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** An upper bound of the bitrate of a stream or program. */
typedef struct sectab_max_bitrate_dr_s {
  uint32_t i_max_bitrate; /**< maximum_bitrate, 22 bits, in units of 50 bytes per second */
} sectab_max_bitrate_dr_t;

/** The decoded record of a descriptor with tag 0x0E, cached in p_descriptor; null for a null
 * descriptor, another tag or a length the descriptor cannot have. Owned by the descriptor. */
SECTAB_API sectab_max_bitrate_dr_t* sectab_DecodeMaxBitrateDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded; null when out of memory. When b_duplicate is true, a copy
 * of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenMaxBitrateDr(sectab_max_bitrate_dr_t* p_decoded,
                                                       bool b_duplicate);

SECTAB_END_DECLS

#endif
