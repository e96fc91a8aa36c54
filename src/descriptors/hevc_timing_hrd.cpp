// HEVC timing and HRD descriptor (0x3F extension 0x03, ISO/IEC 13818-1 2.6.95): the timing part
// that the AVC timing and HRD descriptor starts with, and nothing after it.
#include <zederi9/descriptors/hevc_timing_hrd.h>

#include "descriptors/mpeg2_extension_tags.h"
#include "descriptors/timing_hrd_fields.h"

namespace {

struct HevcTimingHrd {
  static constexpr uint8_t kExtensionTag = zd::mpeg2_extension::kHevcTimingHrd;
  using Record = sectab_hevc_timing_hrd_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return zd::timing_hrd::accepts<0>(payload); }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    zd::timing_hrd::read(in, r);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    return static_cast<int>(zd::timing_hrd::length_of(r));
  }
  static void write(zd::Writer& out, const Record& r) noexcept { zd::timing_hrd::write(out, r); }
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
