/** @file
 * zederi9: DVB local time offset descriptor (tag 0x58, ETSI EN 300 468 6.2.20).
 */
#ifndef ZEDERI9_DESCRIPTORS_LOCAL_TIME_OFFSET_H
#define ZEDERI9_DESCRIPTORS_LOCAL_TIME_OFFSET_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The offset of local time from UTC in one country or region, and its next change. */
typedef struct sectab_local_time_offset_s {
  uint8_t i_country_code[3];            /**< country_code (ISO 3166 alpha-3), as on the wire */
  uint8_t i_country_region_id;          /**< country_region_id, 6 bits */
  uint8_t i_local_time_offset_polarity; /**< local_time_offset_polarity, 1 bit: 1 west of
                                             Greenwich (local time behind UTC) */
  uint16_t i_local_time_offset;         /**< local_time_offset: four BCD digits, hours and
                                             minutes */
  uint64_t i_time_of_change;            /**< time_of_change, 40 bits: 16-bit MJD and six BCD
                                             digits (hours, minutes, seconds UTC) */
  uint16_t i_next_time_offset;          /**< next_time_offset: four BCD digits, from the change
                                             on */
} sectab_local_time_offset_t;

/** The local time offsets carried in a TOT. */
typedef struct sectab_local_time_offset_dr_s {
  uint8_t i_local_time_offsets_number;                /**< entries in use, at most 19 */
  sectab_local_time_offset_t p_local_time_offset[19]; /**< the entries in wire order */
} sectab_local_time_offset_dr_t;

/** The decoded record of a descriptor with tag 0x58, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag or out of memory. Entries are read while 13 bytes remain, 19
 * at most; a shorter remainder is ignored. */
SECTAB_API sectab_local_time_offset_dr_t* sectab_DecodeLocalTimeOffsetDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. i_local_time_offsets_number above 19 is first clamped to 19 in the caller's
 * record. When b_duplicate is true, a copy of the record is attached as the descriptor's decoded
 * form. */
SECTAB_API sectab_descriptor_t* sectab_GenLocalTimeOffsetDr(
    sectab_local_time_offset_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
