// MPEG-4 audio descriptor (0x1C, ISO/IEC 13818-1 2.6.38): one byte, the profile and level of
// the audio stream.
#include <zederi9/descriptors/mpeg4_audio.h>

#include "descriptors/mpeg_fields.h"

namespace {

struct Mpeg4Audio
    : zd::mpeg::ByteFields<sectab_mpeg4_audio_dr_t,
                           &sectab_mpeg4_audio_dr_t::i_mpeg4_audio_profile_and_level> {
  static constexpr uint8_t kTag = 0x1C;
};

}  // namespace

extern "C" {

SECTAB_API sectab_mpeg4_audio_dr_t* sectab_DecodeMpeg4AudioDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Mpeg4Audio>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenMpeg4AudioDr(sectab_mpeg4_audio_dr_t* p_decoded,
                                                       bool b_duplicate) {
  return zd::generate<Mpeg4Audio>(p_decoded, b_duplicate);
}

}  // extern "C"
