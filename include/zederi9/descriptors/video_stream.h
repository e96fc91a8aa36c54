/** @file
 * zederi9: the video stream descriptor (ISO/IEC 13818-1 2.6.2, tag 0x02).
 */
#ifndef ZEDERI9_DESCRIPTORS_VIDEO_STREAM_H
#define ZEDERI9_DESCRIPTORS_VIDEO_STREAM_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A one-byte descriptor (MPEG_1_only_flag set) carries only the first five fields; the
 * three-byte form adds the MPEG-2 fields. Fields not carried read 0. */
typedef struct sectab_vstream_dr_s {
  bool b_multiple_frame_rate;         /**< multiple_frame_rate_flag */
  uint8_t i_frame_rate_code;          /**< frame_rate_code, 4 bits */
  bool b_mpeg2;                       /**< MPEG_1_only_flag is 0: the fields below are present */
  bool b_constrained_parameter;       /**< constrained_parameter_flag */
  bool b_still_picture;               /**< still_picture_flag */
  uint8_t i_profile_level_indication; /**< profile_and_level_indication */
  uint8_t i_chroma_format;            /**< chroma_format, 2 bits */
  bool b_frame_rate_extension;        /**< frame_rate_extension_flag */
} sectab_vstream_dr_t;

/** The decoded record of a descriptor with tag 0x02, cached in p_descriptor; null for a null
 * descriptor, another tag or a length the descriptor cannot have. Owned by the descriptor. */
SECTAB_API sectab_vstream_dr_t* sectab_DecodeVStreamDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded; null when out of memory. When b_duplicate is true, a copy
 * of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenVStreamDr(sectab_vstream_dr_t* p_decoded,
                                                    bool b_duplicate);

SECTAB_END_DECLS

#endif
