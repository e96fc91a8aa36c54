/** @file
 * zederi9: the MPEG-2 AAC audio descriptor (tag 0x2B, ISO/IEC 13818-1).
 */
#ifndef ZEDERI9_DESCRIPTORS_MPEG2_AAC_AUDIO_H
#define ZEDERI9_DESCRIPTORS_MPEG2_AAC_AUDIO_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The profile, channel configuration and additional information of an MPEG-2 AAC audio stream
 * (ISO/IEC 13818-7), as its headers state them. */
typedef struct sectab_mpeg2_aac_audio_dr_s {
  uint8_t i_mpeg2_aac_profile;                /**< MPEG-2_AAC_profile */
  uint8_t i_mpeg2_aac_channel_configuration;  /**< MPEG-2_AAC_channel_configuration */
  uint8_t i_mpeg2_aac_additional_information; /**< MPEG-2_AAC_additional_information */
} sectab_mpeg2_aac_audio_dr_t;

/** The decoded record of a descriptor with tag 0x2B, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 3, or out of memory. */
SECTAB_API sectab_mpeg2_aac_audio_dr_t* sectab_DecodeMpeg2AacAudioDr(
    sectab_descriptor_t* p_descriptor);
/** A new three-byte descriptor from *p_decoded, owned by the caller until it is added to a table;
 * null when out of memory. When b_duplicate is true, a copy of the record is attached as the
 * descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenMpeg2AacAudioDr(sectab_mpeg2_aac_audio_dr_t* p_decoded,
                                                          bool b_duplicate);

SECTAB_END_DECLS

#endif
