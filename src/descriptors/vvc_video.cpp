// VVC video descriptor (0x39, ISO/IEC 13818-1 2.6.130): profile_idc (7) and tier_flag,
// num_sub_profiles and as many 32-bit sub_profile_idc; the four source and constraint flags and
// four reserved bits; level_idc; temporal_layer_subset_flag, VVC_still_present_flag,
// VVC_24hr_picture_present_flag and five reserved bits; HDR_WCG_idc (2), two reserved bits and
// video_properties_tag (4); then, with temporal_layer_subset_flag, temporal_id_min and
// temporal_id_max, each after five reserved bits.
#include <zederi9/descriptors/vvc_video.h>

#include <iterator>

#include "descriptors/mpeg_fields.h"

namespace {

// Checks, parses and writes a payload whose size depends on two of its own fields, the sub-profile
// count and the temporal layer flag. fixed() turns those two into a byte count, and both accepts()
// and length() rely on it, so a change to the layout must reach fixed(), parse() and write()
// together. zd::decode runs accepts() before parse(), and zd::generate runs length() before
// write().
struct VvcVideo {
  static constexpr uint8_t kTag = 0x39;
  using Record = sectab_vvc_video_dr_t;
  // Taken from the record's own array, so the limit follows if the array is resized.
  static constexpr size_t kMaxSubProfiles = std::size(Record{}.p_sub_profile_idc);

  // Six bytes are present in every layout: profile, count, source flags, level, presence flags and
  // properties. Two sub-profiles with temporal ids give 6 + 8 + 2 = 16.
  static size_t fixed(size_t sub_profiles, bool temporal) noexcept {
    return 6 + 4 * sub_profiles + (temporal ? 2 : 0);
  }
  static bool accepts(zd::Reader payload) noexcept {
    if (!payload.has(2)) return false;
    const size_t sub_profiles = payload.peek(1);
    if (!payload.has(fixed(sub_profiles, false))) return false;
    // The presence flags follow profile, count, the sub-profiles, source flags and level: offset 4
    // with no sub-profiles, 12 with two. The has() test above guarantees that this byte exists.
    const bool temporal = payload.peek(4 + 4 * sub_profiles) & 0x80;
    // The match is exact, so trailing bytes refuse the descriptor as surely as missing ones.
    return payload.size() == fixed(sub_profiles, temporal);
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t profile = in.u8();
    r.i_profile_idc = profile >> 1;
    r.b_tier_flag = profile & 0x01;
    r.i_num_sub_profiles = in.u8();
    // The count comes from the stream and can exceed the array, so it is tested before the loop
    // stores anything.
    if (r.i_num_sub_profiles > kMaxSubProfiles) return false;
    for (int i = 0; i < r.i_num_sub_profiles; ++i) r.p_sub_profile_idc[i] = in.u32();
    const uint8_t source = in.u8();
    r.b_progressive_source_flag = source & 0x80;
    r.b_interlaced_source_flag = source & 0x40;
    r.b_non_packed_constraint_flag = source & 0x20;
    r.b_frame_only_constraint_flag = source & 0x10;
    r.i_level_idc = in.u8();
    const uint8_t presence = in.u8();
    r.b_temporal_layer_subset_flag = presence & 0x80;
    r.b_vvc_still_present_flag = presence & 0x40;
    r.b_vvc_24hr_picture_present_flag = presence & 0x20;
    const uint8_t properties = in.u8();
    r.i_hdr_wcg_idc = properties >> 6;
    r.i_video_properties_tag = properties & 0x0F;
    // Without the flag both ids keep the 0 of the zero-filled record.
    if (r.b_temporal_layer_subset_flag) {
      r.i_temporal_id_min = in.u8() & 0x07;
      r.i_temporal_id_max = in.u8() & 0x07;
    }
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    // Stops generation before write() could read past the sub-profile array.
    if (r.i_num_sub_profiles > kMaxSubProfiles) return -1;
    return static_cast<int>(fixed(r.i_num_sub_profiles, r.b_temporal_layer_subset_flag));
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8((r.i_profile_idc & 0x7Fu) << 1 | zd::mpeg::flag(r.b_tier_flag, 0));
    out.put8(r.i_num_sub_profiles);
    for (int i = 0; i < r.i_num_sub_profiles; ++i) out.put32(r.p_sub_profile_idc[i]);
    out.put8(zd::mpeg::flag(r.b_progressive_source_flag, 7) |
             zd::mpeg::flag(r.b_interlaced_source_flag, 6) |
             zd::mpeg::flag(r.b_non_packed_constraint_flag, 5) |
             zd::mpeg::flag(r.b_frame_only_constraint_flag, 4) | 0x0Fu);
    out.put8(r.i_level_idc);
    out.put8(zd::mpeg::flag(r.b_temporal_layer_subset_flag, 7) |
             zd::mpeg::flag(r.b_vvc_still_present_flag, 6) |
             zd::mpeg::flag(r.b_vvc_24hr_picture_present_flag, 5) | 0x1Fu);
    // An HDR_WCG_idc of 2 with tag 5 gives 0x80 | 0x30 | 0x05 = 0xB5.
    out.put8((r.i_hdr_wcg_idc & 0x03u) << 6 | 0x30u | (r.i_video_properties_tag & 0x0Fu));
    // Must agree with the flag passed to fixed() in length(), or generate() finds a size mismatch
    // and discards the descriptor.
    if (r.b_temporal_layer_subset_flag) {
      out.put8(0xF8u | (r.i_temporal_id_min & 0x07u));
      out.put8(0xF8u | (r.i_temporal_id_max & 0x07u));
    }
  }
};

}  // namespace

extern "C" {

// The record stays attached to the descriptor, and a later call returns that same record without
// parsing again.
SECTAB_API sectab_vvc_video_dr_t* sectab_DecodeVvcVideoDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<VvcVideo>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenVvcVideoDr(sectab_vvc_video_dr_t* p_decoded,
                                                     bool b_duplicate) {
  return zd::generate<VvcVideo>(p_decoded, b_duplicate);
}

}  // extern "C"
