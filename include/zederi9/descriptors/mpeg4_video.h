/** @file
 * zederi9: the MPEG-4 video descriptor (tag 0x1B, ISO/IEC 13818-1).
 */
#ifndef ZEDERI9_DESCRIPTORS_MPEG4_VIDEO_H
#define ZEDERI9_DESCRIPTORS_MPEG4_VIDEO_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The profile and level of an MPEG-4 visual stream (ISO/IEC 14496-2). Allocated zero-filled. */
typedef struct sectab_mpeg4_video_dr_s {
  uint8_t i_mpeg4_visual_profile_and_level; /**< MPEG-4_visual_profile_and_level */
} sectab_mpeg4_video_dr_t;

/** The decoded record of a descriptor with tag 0x1B, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 1, or out of memory. */
SECTAB_API sectab_mpeg4_video_dr_t* sectab_DecodeMpeg4VideoDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor of one byte from *p_decoded, owned by the caller until it is added to a
 * table; null when out of memory. When b_duplicate is true, a copy of the record is attached as
 * the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenMpeg4VideoDr(sectab_mpeg4_video_dr_t* p_decoded,
                                                       bool b_duplicate);

SECTAB_END_DECLS

#endif
