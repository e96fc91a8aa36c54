// IBP descriptor (0x12, ISO/IEC 13818-1 2.6.34): closed_gop_flag, identical_gop_flag and
// max_gop_length (14).
#include <zederi9/descriptors/ibp.h>

#include "descriptors/mpeg_fields.h"

namespace {

// Translates the two-byte IBP payload to a record and back. Both flags and the length share one
// 16-bit word, so each direction is a single read or write with masks.
struct Ibp {
  static constexpr uint8_t kTag = 0x12;
  using Record = sectab_ibp_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 2; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint16_t v = in.u16();
    r.b_closed_gop_flag = v & 0x8000;
    r.b_identical_gop_flag = v & 0x4000;
    r.i_max_gop_length = v & 0x3FFF;
    return !in.failed();
  }
  static int length(const Record&) noexcept { return 2; }
  static void write(zd::Writer& out, const Record& r) noexcept {
    // The length is masked so that an oversized value cannot reach the flags above it: 0x4001 is
    // written as 1 and leaves bit 14 to i_identical_gop_flag's own b_ field.
    out.put16(zd::mpeg::flag(r.b_closed_gop_flag, 15) | zd::mpeg::flag(r.b_identical_gop_flag, 14) |
              (r.i_max_gop_length & 0x3FFFu));
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_ibp_dr_t* sectab_DecodeIbpDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Ibp>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenIbpDr(sectab_ibp_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Ibp>(p_decoded, b_duplicate);
}

}  // extern "C"
