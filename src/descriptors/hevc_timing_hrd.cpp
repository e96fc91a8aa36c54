// HEVC timing and HRD descriptor (0x3F extension 0x03, ISO/IEC 13818-1 2.6.95): the timing part
// that the AVC timing and HRD descriptor starts with, its middle bits the target schedule, and
// nothing after it.
#include <zederi9/descriptors/hevc_timing_hrd.h>

#include "descriptors/mpeg2_extension_tags.h"
#include "descriptors/timing_hrd_fields.h"

namespace {

struct HevcTimingHrd {
  static constexpr uint8_t kExtensionTag = zd::mpeg2_extension::kHevcTimingHrd;
  using Record = sectab_hevc_timing_hrd_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return zd::timing_hrd::accepts<0>(payload); }
  // The middle bits: target_schedule_idx_not_present_flag, then target_schedule_idx (5 bits)
  // or five reserved bits.
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t middle = zd::timing_hrd::read(in, r);
    r.b_target_schedule_idx_not_present_flag = middle & 0x20;
    if (!r.b_target_schedule_idx_not_present_flag) r.i_target_schedule_idx = middle & 0x1F;
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    return static_cast<int>(zd::timing_hrd::length_of(r));
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    zd::timing_hrd::write(
        out, r,
        r.b_target_schedule_idx_not_present_flag ? 0x3Fu : (r.i_target_schedule_idx & 0x1Fu));
  }
};

using Codec = zd::mpeg2_extension::Codec<HevcTimingHrd>;

}  // namespace

extern "C" {

SECTAB_API sectab_hevc_timing_hrd_dr_t* sectab_DecodeHevcTimingHrdDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenHevcTimingHrdDr(sectab_hevc_timing_hrd_dr_t* p_decoded,
                                                          bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
