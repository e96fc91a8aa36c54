/** @file
 * zederi9: the HEVC video descriptor (tag 0x38, ISO/IEC 13818-1).
 */
#ifndef ZEDERI9_DESCRIPTORS_HEVC_VIDEO_H
#define ZEDERI9_DESCRIPTORS_HEVC_VIDEO_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The coding parameters of an HEVC video stream (or of a temporal layer subset of it), as its
 * sequence parameter sets state them. The temporal ids read 0 without
 * b_temporal_layer_subset_flag. Allocated zero-filled. */
typedef struct sectab_hevc_video_dr_s {
  uint8_t i_profile_space;                     /**< profile_space, 2 bits */
  bool b_tier_flag;                            /**< tier_flag */
  uint8_t i_profile_idc;                       /**< profile_idc, 5 bits */
  uint32_t i_profile_compatibility_indication; /**< profile_compatibility_indication */
  bool b_progressive_source_flag;              /**< progressive_source_flag */
  bool b_interlaced_source_flag;               /**< interlaced_source_flag */
  bool b_non_packed_constraint_flag;           /**< non_packed_constraint_flag */
  bool b_frame_only_constraint_flag;           /**< frame_only_constraint_flag */
  uint64_t i_copied_44bits;                    /**< copied_44bits, 44 bits */
  uint8_t i_level_idc;                         /**< level_idc */
  bool b_temporal_layer_subset_flag;           /**< temporal_layer_subset_flag: the temporal
                                                    ids are present */
  bool b_hevc_still_present_flag;              /**< HEVC_still_present_flag */
  bool b_hevc_24hr_picture_present_flag;       /**< HEVC_24hr_picture_present_flag */
  bool b_sub_pic_hrd_params_not_present_flag;  /**< sub_pic_hrd_params_not_present_flag */
  uint8_t i_hdr_wcg_idc;                       /**< HDR_WCG_idc, 2 bits */
  uint8_t i_temporal_id_min;                   /**< temporal_id_min, 3 bits */
  uint8_t i_temporal_id_max;                   /**< temporal_id_max, 3 bits */
} sectab_hevc_video_dr_t;

/** The decoded record of a descriptor with tag 0x38, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 13 (15 when temporal_layer_subset_flag
 * is set), or out of memory. */
SECTAB_API sectab_hevc_video_dr_t* sectab_DecodeHevcVideoDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. 13 bytes, 15 with b_temporal_layer_subset_flag; reserved bits are written as 1.
 * Values are not masked: one wider than its field spills into the fields before it. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenHevcVideoDr(sectab_hevc_video_dr_t* p_decoded,
                                                      bool b_duplicate);

SECTAB_END_DECLS

#endif
