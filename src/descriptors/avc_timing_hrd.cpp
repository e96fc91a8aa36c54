// AVC timing and HRD descriptor (0x2A, ISO/IEC 13818-1 2.6.66): a flag byte, then, when
// picture_and_timing_info_present is set, the time base (90 kHz, or N and K) and
// num_units_in_tick, then three flags.
#include <zederi9/descriptors/avc_timing_hrd.h>

#include "descriptors/timing_hrd_fields.h"

namespace {

using zd::mpeg::flag;

struct AvcTimingHrd {
  static constexpr uint8_t kTag = 0x2A;
  using Record = sectab_avc_timing_hrd_dr_t;

  // The timing part, then the byte of three flags.
  static bool accepts(zd::Reader payload) noexcept { return zd::timing_hrd::accepts<1>(payload); }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    zd::timing_hrd::read(in, r);
    const uint8_t flags = in.u8();
    r.b_fixed_frame_rate_flag = zd::bit(flags, 7);
    r.b_temporal_poc_flag = zd::bit(flags, 6);
    r.b_picture_to_display_conversion_flag = zd::bit(flags, 5);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    return static_cast<int>(zd::timing_hrd::length_of(r) + 1);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    zd::timing_hrd::write(out, r);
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
