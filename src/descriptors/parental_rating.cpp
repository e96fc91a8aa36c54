// Parental rating descriptor (0x55, ETSI EN 300 468 6.2.28): a minimum age per country.
#include <zederi9/descriptors/parental_rating.h>

#include <algorithm>

#include "internal/codec.h"

namespace {

struct ParentalRating {
  static constexpr uint8_t kTag = 0x55;
  using Record = sectab_parental_rating_dr_t;
  static constexpr uint8_t kCapacity = 64;
  static constexpr uint8_t kFits = 63;  // 63 entries of 4 bytes in 255

  static bool accepts(zd::Reader payload) { return payload.size() % 4 == 0; }
  static bool parse(zd::Reader& in, Record& r) {
    r.i_ratings_number = static_cast<uint8_t>(in.size() / 4);  // at most 63
    for (uint8_t i = 0; i < r.i_ratings_number; ++i) {
      r.p_parental_rating[i].i_country_code = in.u24();
      r.p_parental_rating[i].i_rating = in.u8();
    }
    return !in.failed();
  }

  static void clamp(Record& r) { r.i_ratings_number = std::min(r.i_ratings_number, kCapacity); }
  // A record of 64 entries (its capacity) would need 256 bytes: the descriptor carries the
  // first 63, and the record keeps its count.
  static uint8_t carried(const Record& r) { return std::min(r.i_ratings_number, kFits); }
  static int length(const Record& r) { return 4 * carried(r); }
  static void write(zd::Writer& out, const Record& r) {
    for (uint8_t i = 0; i < carried(r); ++i) {
      out.put24(r.p_parental_rating[i].i_country_code);  // bits 23..0
      out.put8(r.p_parental_rating[i].i_rating);
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_parental_rating_dr_t* sectab_DecodeParentalRatingDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ParentalRating>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenParentalRatingDr(sectab_parental_rating_dr_t* p_decoded,
                                                           bool b_duplicate) {
  return zd::generate<ParentalRating>(p_decoded, b_duplicate);
}

}  // extern "C"
