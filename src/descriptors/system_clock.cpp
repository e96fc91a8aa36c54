// The system clock descriptor (ISO/IEC 13818-1 2.6.20, tag 0x0B): whether an external clock
// reference is used, and the clock accuracy as integer times ten to the minus exponent.
#include <zederi9/descriptors/system_clock.h>

#include "descriptors/mpeg_fields.h"

namespace {

struct SystemClock {
  static constexpr uint8_t kTag = 0x0B;
  using Record = sectab_system_clock_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 2; }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    const uint8_t first = in.u8();  // bit 6 reserved
    record.b_external_clock_ref = zd::bit(first, 7);
    record.i_clock_accuracy_integer = static_cast<uint8_t>(zd::bits(first, 5, 0));
    record.i_clock_accuracy_exponent = static_cast<uint8_t>(in.u8() >> 5);  // bits 4..0 reserved
    return !in.failed();
  }

  static int length(const Record&) noexcept { return 2; }
  static void write(zd::Writer& out, const Record& record) noexcept {
    out.put8(zd::mpeg::flag(record.b_external_clock_ref, 7) | 0x40u |
             (record.i_clock_accuracy_integer & 0x3Fu));
    out.put8(uint32_t{record.i_clock_accuracy_exponent} << 5 | 0x1Fu);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_system_clock_dr_t* sectab_DecodeSystemClockDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<SystemClock>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenSystemClockDr(sectab_system_clock_dr_t* p_decoded,
                                                        bool b_duplicate) {
  return zd::generate<SystemClock>(p_decoded, b_duplicate);
}

}  // extern "C"
