// MPEG-2 AAC audio descriptor (0x2B, ISO/IEC 13818-1 2.6.68): three bytes, the profile, the
// channel configuration and the additional information of the AAC stream.
#include <zederi9/descriptors/mpeg2_aac_audio.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_mpeg2_aac_audio_dr_t;

struct Mpeg2AacAudio : zd::mpeg::ByteFields<Record, &Record::i_mpeg2_aac_profile,
                                            &Record::i_mpeg2_aac_channel_configuration,
                                            &Record::i_mpeg2_aac_additional_information> {
  static constexpr uint8_t kTag = 0x2B;
};

}  // namespace

extern "C" {

SECTAB_API sectab_mpeg2_aac_audio_dr_t* sectab_DecodeMpeg2AacAudioDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Mpeg2AacAudio>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenMpeg2AacAudioDr(sectab_mpeg2_aac_audio_dr_t* p_decoded,
                                                          bool b_duplicate) {
  return zd::generate<Mpeg2AacAudio>(p_decoded, b_duplicate);
}

}  // extern "C"
