/** @file
 * zederi9: the AVC timing and HRD descriptor (tag 0x2A, ISO/IEC 13818-1).
 */
#ifndef ZEDERI9_DESCRIPTORS_AVC_TIMING_HRD_H
#define ZEDERI9_DESCRIPTORS_AVC_TIMING_HRD_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Timing and hypothetical reference decoder information of an AVC video stream. Fields that the
 * descriptor does not carry read 0 (the timing fields without b_picture_and_timing_info_present,
 * N and K with b_90khz_flag). Allocated zero-filled. */
typedef struct sectab_avc_timing_hrd_dr_s {
  bool b_hrd_management_valid_flag;          /**< hrd_management_valid_flag */
  bool b_picture_and_timing_info_present;    /**< picture_and_timing_info_present */
  bool b_90khz_flag;                         /**< 90kHz_flag: the time base is 90 kHz, no N and K */
  uint32_t i_n;                              /**< N, when b_90khz_flag is clear */
  uint32_t i_k;                              /**< K, when b_90khz_flag is clear */
  uint32_t i_num_units_in_tick;              /**< num_units_in_tick */
  bool b_fixed_frame_rate_flag;              /**< fixed_frame_rate_flag */
  bool b_temporal_poc_flag;                  /**< temporal_poc_flag */
  bool b_picture_to_display_conversion_flag; /**< picture_to_display_conversion_flag */
} sectab_avc_timing_hrd_dr_t;

/** The decoded record of a descriptor with tag 0x2A, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than the layout's (2 without the timing
 * information, 7 with it at 90 kHz, 15 with N and K), or out of memory. */
SECTAB_API sectab_avc_timing_hrd_dr_t* sectab_DecodeAvcTimingHrdDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded (2, 7 or 15 bytes as above), owned by the caller until it is
 * added to a table; null when out of memory. Reserved bits are written as 1. When b_duplicate is
 * true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenAvcTimingHrdDr(sectab_avc_timing_hrd_dr_t* p_decoded,
                                                         bool b_duplicate);

SECTAB_END_DECLS

#endif
