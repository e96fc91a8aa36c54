/** @file
 * zederi9: the AVC video descriptor (tag 0x28, ISO/IEC 13818-1).
 */
#ifndef ZEDERI9_DESCRIPTORS_AVC_VIDEO_H
#define ZEDERI9_DESCRIPTORS_AVC_VIDEO_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The profile, constraints and level of an AVC (H.264) video stream, as its sequence parameter
 * sets state them, and three properties of the stream. */
typedef struct sectab_avc_video_dr_s {
  uint8_t i_profile_idc;                     /**< profile_idc */
  bool b_constraint_set0_flag;               /**< constraint_set0_flag */
  bool b_constraint_set1_flag;               /**< constraint_set1_flag */
  bool b_constraint_set2_flag;               /**< constraint_set2_flag */
  bool b_constraint_set3_flag;               /**< constraint_set3_flag */
  bool b_constraint_set4_flag;               /**< constraint_set4_flag */
  bool b_constraint_set5_flag;               /**< constraint_set5_flag */
  uint8_t i_avc_compatible_flags;            /**< AVC_compatible_flags, 2 bits */
  uint8_t i_level_idc;                       /**< level_idc */
  bool b_avc_still_present;                  /**< AVC_still_present */
  bool b_avc_24_hour_picture_flag;           /**< AVC_24_hour_picture_flag */
  bool b_frame_packing_sei_not_present_flag; /**< Frame_Packing_SEI_not_present_flag */
} sectab_avc_video_dr_t;

/** The decoded record of a descriptor with tag 0x28, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 4, or out of memory. */
SECTAB_API sectab_avc_video_dr_t* sectab_DecodeAvcVideoDr(sectab_descriptor_t* p_descriptor);
/** A new four-byte descriptor from *p_decoded, owned by the caller until it is added to a table;
 * null when out of memory. The five reserved bits are written as 1; i_avc_compatible_flags is not
 * masked. When b_duplicate is true, a copy of the record is attached as the descriptor's decoded
 * form. */
SECTAB_API sectab_descriptor_t* sectab_GenAvcVideoDr(sectab_avc_video_dr_t* p_decoded,
                                                     bool b_duplicate);

SECTAB_END_DECLS

#endif
