// STD descriptor (0x11, ISO/IEC 13818-1 2.6.32): seven reserved bits and leak_valid_flag.
#include <zederi9/descriptors/std.h>

#include "internal/codec.h"

namespace {

// Carries a single flag in the lowest bit of a one-byte payload, in both directions.
struct Std {
  static constexpr uint8_t kTag = 0x11;
  using Record = sectab_std_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 1; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    // The seven reserved bits are ignored, so 0x01 and 0xFF both read as true.
    r.b_leak_valid_flag = in.u8() & 0x01;
    return !in.failed();
  }
  static int length(const Record&) noexcept { return 1; }
  static void write(zd::Writer& out, const Record& r) noexcept {
    // Reserved bits are written as ones and only the lowest bit follows the flag, whatever those
    // bits held when read.
    out.put8(r.b_leak_valid_flag ? 0xFF : 0xFE);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_std_dr_t* sectab_DecodeStdDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Std>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenStdDr(sectab_std_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Std>(p_decoded, b_duplicate);
}

}  // extern "C"
