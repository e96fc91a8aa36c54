// AVC timing and HRD descriptor (0x2A, ISO/IEC 13818-1 2.6.66): a flag byte, then, when
// picture_and_timing_info_present is set, the time base (90 kHz, or N and K) and
// num_units_in_tick, then three flags.
#include <zederi9/descriptors/avc_timing_hrd.h>

#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

struct AvcTimingHrd {
  static constexpr uint8_t kTag = 0x2A;
  using Record = sectab_avc_timing_hrd_dr_t;

  // The payload length from the two flags that shape it.
  static constexpr size_t layout_length(bool timing_info, bool base_90khz) noexcept {
    if (!timing_info) return 2;
    return base_90khz ? 7 : 15;
  }
  static bool accepts(zd::Reader payload) noexcept {
    if (!payload.has(2)) return false;
    const bool timing_info = zd::bit(payload.peek(0), 0);
    const bool base_90khz = zd::bit(payload.peek(1), 7);
    return payload.size() == layout_length(timing_info, base_90khz);
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t head = in.u8();
    r.b_hrd_management_valid_flag = zd::bit(head, 7);
    r.b_picture_and_timing_info_present = zd::bit(head, 0);
    if (r.b_picture_and_timing_info_present) {
      r.b_90khz_flag = zd::bit(in.u8(), 7);
      if (!r.b_90khz_flag) {
        r.i_n = in.u32();
        r.i_k = in.u32();
      }
      r.i_num_units_in_tick = in.u32();
    }
    const uint8_t flags = in.u8();
    r.b_fixed_frame_rate_flag = zd::bit(flags, 7);
    r.b_temporal_poc_flag = zd::bit(flags, 6);
    r.b_picture_to_display_conversion_flag = zd::bit(flags, 5);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    return static_cast<int>(layout_length(r.b_picture_and_timing_info_present, r.b_90khz_flag));
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(flag(r.b_hrd_management_valid_flag, 7) | 0x7Eu |
             flag(r.b_picture_and_timing_info_present, 0));
    if (r.b_picture_and_timing_info_present) {
      out.put8(flag(r.b_90khz_flag, 7) | 0x7Fu);
      if (!r.b_90khz_flag) {
        out.put32(r.i_n);
        out.put32(r.i_k);
      }
      out.put32(r.i_num_units_in_tick);
    }
    out.put8(flag(r.b_fixed_frame_rate_flag, 7) | flag(r.b_temporal_poc_flag, 6) |
             flag(r.b_picture_to_display_conversion_flag, 5) | 0x1Fu);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_avc_timing_hrd_dr_t* sectab_DecodeAvcTimingHrdDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<AvcTimingHrd>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenAvcTimingHrdDr(sectab_avc_timing_hrd_dr_t* p_decoded,
                                                         bool b_duplicate) {
  return zd::generate<AvcTimingHrd>(p_decoded, b_duplicate);
}

}  // extern "C"
