// AVC video descriptor (0x28, ISO/IEC 13818-1 2.6.64): profile_idc, the constraint flags of
// the sequence parameter set, level_idc, and three flags about still pictures, 24-hour pictures
// and frame packing SEI messages.
#include <zederi9/descriptors/avc_video.h>

#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

// Maps a fixed four-byte payload to the record and back: profile, constraint flags, level, then
// the picture flags. parse and write go through the bytes in the same order, and length is
// constant because no field is optional.
struct AvcVideo {
  static constexpr uint8_t kTag = 0x28;
  using Record = sectab_avc_video_dr_t;

  // Neither a shorter nor a longer payload is accepted, so parse never leaves bytes unread.
  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 4; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_profile_idc = in.u8();
    const uint8_t constraints = in.u8();
    r.b_constraint_set0_flag = zd::bit(constraints, 7);
    r.b_constraint_set1_flag = zd::bit(constraints, 6);
    r.b_constraint_set2_flag = zd::bit(constraints, 5);
    r.b_constraint_set3_flag = zd::bit(constraints, 4);
    r.b_constraint_set4_flag = zd::bit(constraints, 3);
    r.b_constraint_set5_flag = zd::bit(constraints, 2);
    // The last two bits of the constraint byte are kept as one number beside the six separate
    // flags: 0x42 gives constraint_set1 and a value of 2 here.
    r.i_avc_compatible_flags = static_cast<uint8_t>(zd::bits(constraints, 1, 0));
    r.i_level_idc = in.u8();
    const uint8_t flags = in.u8();
    r.b_avc_still_present = zd::bit(flags, 7);
    r.b_avc_24_hour_picture_flag = zd::bit(flags, 6);
    r.b_frame_packing_sei_not_present_flag = zd::bit(flags, 5);
    return !in.failed();
  }
  static int length(const Record&) noexcept { return 4; }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(r.i_profile_idc);
    out.put8(flag(r.b_constraint_set0_flag, 7) | flag(r.b_constraint_set1_flag, 6) |
             flag(r.b_constraint_set2_flag, 5) | flag(r.b_constraint_set3_flag, 4) |
             flag(r.b_constraint_set4_flag, 3) | flag(r.b_constraint_set5_flag, 2) |
             r.i_avc_compatible_flags);
    out.put8(r.i_level_idc);
    // The five low bits, which parse drops, are written as ones: with only the still picture flag
    // set the byte is 0x80 | 0x1F = 0x9F.
    out.put8(flag(r.b_avc_still_present, 7) | flag(r.b_avc_24_hour_picture_flag, 6) |
             flag(r.b_frame_packing_sei_not_present_flag, 5) | 0x1Fu);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_avc_video_dr_t* sectab_DecodeAvcVideoDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<AvcVideo>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenAvcVideoDr(sectab_avc_video_dr_t* p_decoded,
                                                     bool b_duplicate) {
  return zd::generate<AvcVideo>(p_decoded, b_duplicate);
}

}  // extern "C"
