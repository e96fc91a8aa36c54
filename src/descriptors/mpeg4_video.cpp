// MPEG-4 video descriptor (0x1B, ISO/IEC 13818-1 2.6.36): one byte, the profile and level of
// the visual stream.
#include <zederi9/descriptors/mpeg4_video.h>

#include "descriptors/mpeg_fields.h"

namespace {

struct Mpeg4Video
    : zd::mpeg::ByteFields<sectab_mpeg4_video_dr_t,
                           &sectab_mpeg4_video_dr_t::i_mpeg4_visual_profile_and_level> {
  static constexpr uint8_t kTag = 0x1B;
};

}  // namespace

extern "C" {

SECTAB_API sectab_mpeg4_video_dr_t* sectab_DecodeMpeg4VideoDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Mpeg4Video>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenMpeg4VideoDr(sectab_mpeg4_video_dr_t* p_decoded,
                                                       bool b_duplicate) {
  return zd::generate<Mpeg4Video>(p_decoded, b_duplicate);
}

}  // extern "C"
