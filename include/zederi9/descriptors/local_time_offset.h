/** @file
 * zederi9: DVB local time offset descriptor (tag 0x58, ETSI EN 300 468 6.2.20).
 */
#ifndef ZEDERI9_DESCRIPTORS_LOCAL_TIME_OFFSET_H
#define ZEDERI9_DESCRIPTORS_LOCAL_TIME_OFFSET_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_local_time_offset_s {
  uint8_t i_country_code[3];
  uint8_t i_country_region_id;          /**< 6 bits */
  uint8_t i_local_time_offset_polarity; /**< 1 bit */
  uint16_t i_local_time_offset;         /**< four BCD digits, hours and minutes */
  uint64_t i_time_of_change;            /**< 40 bits: 16-bit MJD and six BCD digits */
  uint16_t i_next_time_offset;          /**< four BCD digits */
} sectab_local_time_offset_t;

typedef struct sectab_local_time_offset_dr_s {
  uint8_t i_local_time_offsets_number; /**< at most 19 */
  sectab_local_time_offset_t p_local_time_offset[19];
} sectab_local_time_offset_dr_t;

/** The decoded record, or null (another tag). Entries are read while 13 bytes remain; a
 * shorter remainder is ignored. */
SECTAB_API sectab_local_time_offset_dr_t* sectab_DecodeLocalTimeOffsetDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor; the count above 19 is first clamped to 19 in the caller's record. */
SECTAB_API sectab_descriptor_t* sectab_GenLocalTimeOffsetDr(
    sectab_local_time_offset_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
