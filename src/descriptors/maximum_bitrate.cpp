// The maximum bitrate descriptor (ISO/IEC 13818-1 2.6.26, tag 0x0E): two reserved bits and a
// 22-bit bitrate in units of 50 bytes per second, kept unscaled.
#include <zederi9/descriptors/maximum_bitrate.h>

#include "descriptors/mpeg_fields.h"

namespace {

struct MaximumBitrate {
  static constexpr uint8_t kTag = 0x0E;
  using Record = sectab_max_bitrate_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 3; }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    record.i_max_bitrate = zd::bits(in.u24(), 21, 0);
    return !in.failed();
  }

  static int length(const Record&) noexcept { return 3; }
  // The bitrate is ORed in unmasked behind the two reserved bits.
  static void write(zd::Writer& out, const Record& record) noexcept {
    out.put24(0xC00000u | record.i_max_bitrate);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_max_bitrate_dr_t* sectab_DecodeMaxBitrateDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<MaximumBitrate>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenMaxBitrateDr(sectab_max_bitrate_dr_t* p_decoded,
                                                       bool b_duplicate) {
  return zd::generate<MaximumBitrate>(p_decoded, b_duplicate);
}

}  // extern "C"
