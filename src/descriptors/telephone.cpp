// Telephone descriptor (0x57, ETSI EN 300 468 6.2.44): foreign_availability and connection_type,
// the five lengths in two bytes, then the country prefix, international area code, operator code,
// national area code and core number, one after the other.
#include <zederi9/descriptors/telephone.h>

#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;
// The five parts in wire order: their length fields and arrays (each array as long as its
// length field can count), of a record or a const one.
template <class R, class Visit>
void each_part(R& r, Visit visit) noexcept {
  visit(r.i_country_prefix_length, r.i_country_prefix);
  visit(r.i_international_area_code_length, r.i_international_area_code);
  visit(r.i_operator_code_length, r.i_operator_code);
  visit(r.i_national_area_code_length, r.i_national_area_code);
  visit(r.i_core_number_length, r.i_core_number);
}

struct Telephone {
  static constexpr uint8_t kTag = 0x57;
  using Record = sectab_telephone_dr_t;
  static constexpr size_t kFixed = 3;

  // The characters the two length bytes announce.
  static size_t announced(uint8_t lengths, uint8_t more_lengths) noexcept {
    return zd::bits(lengths, 6, 5) + zd::bits(lengths, 4, 2) + zd::bits(lengths, 1, 0) +
           zd::bits(more_lengths, 6, 4) + zd::bits(more_lengths, 3, 0);
  }
  static bool accepts(zd::Reader payload) noexcept {
    if (payload.size() < kFixed) return false;
    return payload.size() == kFixed + announced(payload.peek(1), payload.peek(2));
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t connection = in.u8();
    r.b_foreign_availability = zd::bit(connection, 5);
    r.i_connection_type = static_cast<uint8_t>(zd::bits(connection, 4, 0));
    const uint8_t lengths = in.u8();
    r.i_country_prefix_length = static_cast<uint8_t>(zd::bits(lengths, 6, 5));
    r.i_international_area_code_length = static_cast<uint8_t>(zd::bits(lengths, 4, 2));
    r.i_operator_code_length = static_cast<uint8_t>(zd::bits(lengths, 1, 0));
    const uint8_t more_lengths = in.u8();
    r.i_national_area_code_length = static_cast<uint8_t>(zd::bits(more_lengths, 6, 4));
    r.i_core_number_length = static_cast<uint8_t>(zd::bits(more_lengths, 3, 0));
    each_part(r, [&](uint8_t length, auto& chars) { in.copy(chars, length); });
    return !in.failed();
  }

  static int length(const Record& r) noexcept {
    int n = static_cast<int>(kFixed);
    bool fits = true;
    each_part(r, [&](uint8_t length, const auto& chars) {
      fits = fits && length <= sizeof chars;
      n += length;
    });
    return fits ? n : -1;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(0xC0u | flag(r.b_foreign_availability, 5) | r.i_connection_type);
    out.put8(0x80u | uint32_t{r.i_country_prefix_length} << 5 |
             uint32_t{r.i_international_area_code_length} << 2 | r.i_operator_code_length);
    out.put8(0x80u | uint32_t{r.i_national_area_code_length} << 4 | r.i_core_number_length);
    each_part(r, [&](uint8_t length, const auto& chars) { out.put_bytes(chars, length); });
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_telephone_dr_t* sectab_DecodeTelephoneDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Telephone>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenTelephoneDr(sectab_telephone_dr_t* p_decoded,
                                                      bool b_duplicate) {
  return zd::generate<Telephone>(p_decoded, b_duplicate);
}

}  // extern "C"
