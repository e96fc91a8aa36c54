// Country availability descriptor (0x49, ETSI EN 300 468): the availability flag, then
// three-byte ISO 3166 country codes.
#include <zederi9/descriptors/country_availability.h>

#include "internal/codec.h"

namespace {

constexpr size_t kMaxCodes = 83;  // 250 bytes; the record has room for one more

struct CountryAvailability {
  static constexpr uint8_t kTag = 0x49;
  using Record = sectab_country_availability_dr_t;

  static bool accepts(zd::Reader payload) noexcept {
    const size_t n = payload.size();
    return n >= 1 && (n - 1) % 3 == 0 && (n - 1) / 3 <= kMaxCodes;
  }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    record.b_country_availability_flag = zd::bit(in.u8(), 7);  // bits 6..0 reserved
    record.i_code_count = static_cast<uint8_t>(in.remaining() / 3);
    for (size_t i = 0; i < record.i_code_count; ++i) in.copy(record.p_codes[i].i_iso_3166_code, 3);
    return !in.failed();
  }
  // An oversized count is refused, not clamped.
  static int length(const Record& record) noexcept {
    return record.i_code_count > kMaxCodes ? -1 : 1 + 3 * record.i_code_count;
  }
  static void write(zd::Writer& out, const Record& record) noexcept {
    out.put8(record.b_country_availability_flag ? 0x80 : 0x00);  // reserved bits written as 0
    for (size_t i = 0; i < record.i_code_count; ++i)
      out.put_bytes(record.p_codes[i].i_iso_3166_code, 3);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_country_availability_dr_t* sectab_DecodeCountryAvailability(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<CountryAvailability>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenCountryAvailabilityDr(
    sectab_country_availability_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<CountryAvailability>(p_decoded, b_duplicate);
}

}  // extern "C"
