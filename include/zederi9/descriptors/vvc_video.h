/** @file
 * zederi9: the VVC video descriptor (tag 0x39, ISO/IEC 13818-1).
 */
#ifndef ZEDERI9_DESCRIPTORS_VVC_VIDEO_H
#define ZEDERI9_DESCRIPTORS_VVC_VIDEO_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The coding parameters of a VVC video stream (ISO/IEC 23090-3), or of a temporal layer subset
 * of it. The temporal ids read 0 without b_temporal_layer_subset_flag. Allocated zero-filled. */
typedef struct sectab_vvc_video_dr_s {
  uint8_t i_profile_idc;                /**< profile_idc, 7 bits */
  bool b_tier_flag;                     /**< tier_flag */
  uint8_t i_num_sub_profiles;           /**< num_sub_profiles, at most 62 */
  uint32_t p_sub_profile_idc[62];       /**< sub_profile_idc */
  bool b_progressive_source_flag;       /**< progressive_source_flag */
  bool b_interlaced_source_flag;        /**< interlaced_source_flag */
  bool b_non_packed_constraint_flag;    /**< non_packed_constraint_flag */
  bool b_frame_only_constraint_flag;    /**< frame_only_constraint_flag */
  uint8_t i_level_idc;                  /**< level_idc */
  bool b_temporal_layer_subset_flag;    /**< temporal_layer_subset_flag: the temporal ids are
                                             present */
  bool b_vvc_still_present_flag;        /**< VVC_still_present_flag */
  bool b_vvc_24hr_picture_present_flag; /**< VVC_24hr_picture_present_flag */
  uint8_t i_hdr_wcg_idc;                /**< HDR_WCG_idc, 2 bits */
  uint8_t i_video_properties_tag;       /**< video_properties_tag, 4 bits */
  uint8_t i_temporal_id_min;            /**< temporal_id_min, 3 bits */
  uint8_t i_temporal_id_max;            /**< temporal_id_max, 3 bits */
} sectab_vvc_video_dr_t;

/** The decoded record of a descriptor with tag 0x39, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 6 plus 4 bytes per sub-profile (2 more
 * when temporal_layer_subset_flag is set), or out of memory. The reserved bits are not part of
 * the record. */
SECTAB_API sectab_vvc_video_dr_t* sectab_DecodeVvcVideoDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: reserved
 * bits written as 1, values kept to their bits. Null when i_num_sub_profiles exceeds 62, the
 * descriptor would exceed 255 bytes, or out of memory. When b_duplicate is true, a copy of the
 * record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenVvcVideoDr(sectab_vvc_video_dr_t* p_decoded,
                                                     bool b_duplicate);

SECTAB_END_DECLS

#endif
