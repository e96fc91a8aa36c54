// HEVC video descriptor (0x38, ISO/IEC 13818-1 2.6.95): profile, tier, compatibility and
// constraint flags, level, a flag byte, then the temporal id range of a temporal layer subset.
#include <zederi9/descriptors/hevc_video.h>

#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

// Translates the HEVC video descriptor between its payload bytes and a flat record. On decoding,
// accepts ties the payload size to one bit of the flag byte, and parse then reads the fields in
// wire order. On generation, length picks the size from the record's own flag and write emits
// exactly that many bytes, so a change to one has to be matched in the other.
struct HevcVideo {
  static constexpr uint8_t kTag = 0x38;
  using Record = sectab_hevc_video_dr_t;

  // Profile byte 1, compatibility 4, constraints 6, level 1 and flags 1 make 13; the two temporal
  // id bytes make 15.
  static constexpr size_t kFixed = 13, kWithTemporalIds = 15;
  static bool temporal_subset(uint8_t flags) noexcept { return zd::bit(flags, 7); }

  // The size must match exactly: 14 bytes are refused, and so are 15 with bit 7 clear. The has
  // test comes first because the peek at index 12 needs 13 bytes.
  static bool accepts(zd::Reader payload) noexcept {
    if (!payload.has(kFixed)) return false;
    return payload.size() == (temporal_subset(payload.peek(12)) ? kWithTemporalIds : kFixed);
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t profile = in.u8();
    r.i_profile_space = static_cast<uint8_t>(zd::bits(profile, 7, 6));
    r.b_tier_flag = zd::bit(profile, 5);
    r.i_profile_idc = static_cast<uint8_t>(zd::bits(profile, 4, 0));
    r.i_profile_compatibility_indication = in.u32();
    const uint64_t constraints = in.u48();
    r.b_progressive_source_flag = (constraints >> 47) & 1;
    r.b_interlaced_source_flag = (constraints >> 46) & 1;
    r.b_non_packed_constraint_flag = (constraints >> 45) & 1;
    r.b_frame_only_constraint_flag = (constraints >> 44) & 1;
    r.i_copied_44bits = constraints & ((uint64_t{1} << 44) - 1);
    r.i_level_idc = in.u8();
    const uint8_t flags = in.u8();
    r.b_temporal_layer_subset_flag = temporal_subset(flags);
    r.b_hevc_still_present_flag = zd::bit(flags, 6);
    r.b_hevc_24hr_picture_present_flag = zd::bit(flags, 5);
    r.b_sub_pic_hrd_params_not_present_flag = zd::bit(flags, 4);
    r.i_hdr_wcg_idc = static_cast<uint8_t>(zd::bits(flags, 1, 0));
    // Without the subset flag no bytes follow, and the two temporal ids are not assigned here.
    if (r.b_temporal_layer_subset_flag) {
      r.i_temporal_id_min = static_cast<uint8_t>(in.u8() & 0x07);
      r.i_temporal_id_max = static_cast<uint8_t>(in.u8() & 0x07);
    }
    return !in.failed();
  }

  static int length(const Record& r) noexcept {
    return static_cast<int>(r.b_temporal_layer_subset_flag ? kWithTemporalIds : kFixed);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(uint32_t{r.i_profile_space} << 6 | flag(r.b_tier_flag, 5) | r.i_profile_idc);
    out.put32(r.i_profile_compatibility_indication);
    // The four flags form a nibble that is widened to 64 bits before the shift, since bits 47 to
    // 44 lie outside a 32-bit value. Progressive and frame-only alone give 9, so the field begins
    // with 0x9.
    const uint64_t constraints =
        uint64_t{flag(r.b_progressive_source_flag, 3) | flag(r.b_interlaced_source_flag, 2) |
                 flag(r.b_non_packed_constraint_flag, 1) | flag(r.b_frame_only_constraint_flag, 0)}
            << 44 |
        r.i_copied_44bits;
    out.put16(static_cast<uint32_t>(constraints >> 32));
    out.put32(static_cast<uint32_t>(constraints));
    out.put8(r.i_level_idc);
    out.put8(flag(r.b_temporal_layer_subset_flag, 7) | flag(r.b_hevc_still_present_flag, 6) |
             flag(r.b_hevc_24hr_picture_present_flag, 5) |
             flag(r.b_sub_pic_hrd_params_not_present_flag, 4) | 0x0Cu | r.i_hdr_wcg_idc);
    if (!r.b_temporal_layer_subset_flag) return;
    // The five bits above the id are written as ones and parse masks them off: id 2 becomes 0xFA
    // and reads back as 2.
    out.put8(0xF8u | r.i_temporal_id_min);
    out.put8(0xF8u | r.i_temporal_id_max);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_hevc_video_dr_t* sectab_DecodeHevcVideoDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<HevcVideo>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenHevcVideoDr(sectab_hevc_video_dr_t* p_decoded,
                                                      bool b_duplicate) {
  return zd::generate<HevcVideo>(p_decoded, b_duplicate);
}

}  // extern "C"
