/** @file
 * zederi9: the HEVC timing and HRD descriptor (tag 0x3F, extension 0x03, ISO/IEC 13818-1).
 */
#ifndef ZEDERI9_DESCRIPTORS_HEVC_TIMING_HRD_H
#define ZEDERI9_DESCRIPTORS_HEVC_TIMING_HRD_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Timing and hypothetical reference decoder information of an HEVC video stream: the timing
 * part of the AVC descriptor (avc_timing_hrd.h) without its last byte, with the target schedule
 * where the AVC descriptor has reserved bits. Fields that the descriptor does not carry read 0
 * (the target schedule when not present, the timing fields without
 * b_picture_and_timing_info_present, N and K with b_90khz_flag). Allocated zero-filled. */
typedef struct sectab_hevc_timing_hrd_dr_s {
  bool b_hrd_management_valid_flag;            /**< hrd_management_valid_flag */
  bool b_target_schedule_idx_not_present_flag; /**< target_schedule_idx_not_present_flag */
  uint8_t i_target_schedule_idx;               /**< target_schedule_idx, 5 bits: when present */
  bool b_picture_and_timing_info_present;      /**< picture_and_timing_info_present_flag */
  bool b_90khz_flag;            /**< 90kHz_flag: the time base is 90 kHz, no N and K */
  uint32_t i_n;                 /**< N, when b_90khz_flag is clear */
  uint32_t i_k;                 /**< K, when b_90khz_flag is clear */
  uint32_t i_num_units_in_tick; /**< num_units_in_tick */
} sectab_hevc_timing_hrd_dr_t;

/** The decoded record of a descriptor with tag 0x3F and extension tag 0x03, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, a length
 * after the extension tag other than the layout's (1 without the timing information, 6 with it at
 * 90 kHz, 14 with N and K), or out of memory. */
SECTAB_API sectab_hevc_timing_hrd_dr_t* sectab_DecodeHevcTimingHrdDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then the layout's bytes (reserved bits written as 1, target_schedule_idx kept to
 * its 5 bits). Null when out of memory.
 * When b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenHevcTimingHrdDr(sectab_hevc_timing_hrd_dr_t* p_decoded,
                                                          bool b_duplicate);

SECTAB_END_DECLS

#endif
