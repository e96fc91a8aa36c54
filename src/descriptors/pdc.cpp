// PDC descriptor (0x69, ETSI EN 300 468): the programme_identification_label, a 20-bit
// day/month/hour/minute label behind four reserved bits.
#include <zederi9/descriptors/pdc.h>

#include "internal/codec.h"

namespace {

struct Pdc {
  static constexpr uint8_t kTag = 0x69;
  using Record = sectab_pdc_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 3; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint32_t label = in.u24();  // reserved(4) day(5) month(4) hour(5) minute(6)
    r.i_day = static_cast<uint8_t>(zd::bits(label, 19, 15));
    r.i_month = static_cast<uint8_t>(zd::bits(label, 14, 11));
    r.i_hour = static_cast<uint8_t>(zd::bits(label, 10, 6));
    r.i_minute = static_cast<uint8_t>(zd::bits(label, 5, 0));
    return !in.failed();
  }

  static int length(const Record&) noexcept { return 3; }
  // The values are not masked: each byte keeps the low 8 bits of its shifts and ORs.
  static void write(zd::Writer& out, const Record& r) noexcept {
    const uint32_t day = r.i_day, month = r.i_month, hour = r.i_hour, minute = r.i_minute;
    out.put8(0xF0u | day >> 1);
    out.put8(day << 7 | month << 3 | hour >> 2);
    out.put8(hour << 6 | minute);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_pdc_dr_t* sectab_DecodePDCDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Pdc>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenPDCDr(sectab_pdc_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Pdc>(p_decoded, b_duplicate);
}

}  // extern "C"
