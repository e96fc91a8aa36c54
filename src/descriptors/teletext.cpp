// Teletext descriptor (0x56, ETSI EN 300 468 6.2.43) and VBI teletext descriptor (0x46,
// 6.2.48): the same layout of five-byte page entries. Both decode here; generation always
// writes 0x56.
#include <zederi9/descriptors/teletext.h>

#include <algorithm>

#include "internal/codec.h"

namespace {

struct Teletext {
  static constexpr uint8_t kTag = 0x56;
  static constexpr uint8_t kVbiTag = 0x46;
  using Record = sectab_teletext_dr_t;
  static constexpr uint8_t kCapacity = 64;
  static constexpr uint8_t kFits = 51;  // 51 pages of 5 bytes in 255

  static bool claims(const sectab_descriptor_t& d) { return d.i_tag == kTag || d.i_tag == kVbiTag; }
  static bool accepts(zd::Reader payload) { return payload.size() >= 3 && payload.size() % 5 == 0; }
  static bool parse(zd::Reader& in, Record& r) {
    r.i_pages_number = static_cast<uint8_t>(in.size() / 5);  // at most 51
    for (uint8_t i = 0; i < r.i_pages_number; ++i) {
      sectab_teletextpage_t& page = r.p_pages[i];
      in.copy(page.i_iso6392_language_code, 3);
      const uint8_t type_and_magazine = in.u8();
      page.i_teletext_type = static_cast<uint8_t>(type_and_magazine >> 3);
      page.i_teletext_magazine_number = static_cast<uint8_t>(type_and_magazine & 0x07);
      page.i_teletext_page_number = in.u8();
    }
    return !in.failed();
  }

  static void clamp(Record& r) { r.i_pages_number = std::min(r.i_pages_number, kCapacity); }
  // More than 51 pages do not fit in a descriptor: it carries the first 51, and the record
  // keeps its (clamped) count.
  static uint8_t carried(const Record& r) { return std::min(r.i_pages_number, kFits); }
  static int length(const Record& r) { return 5 * carried(r); }
  static void write(zd::Writer& out, const Record& r) {
    for (uint8_t i = 0; i < carried(r); ++i) {
      const sectab_teletextpage_t& page = r.p_pages[i];
      out.put_bytes(page.i_iso6392_language_code, 3);
      out.put8(static_cast<uint32_t>(page.i_teletext_type) << 3 |
               (page.i_teletext_magazine_number & 0x07u));
      out.put8(page.i_teletext_page_number);
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_teletext_dr_t* sectab_DecodeTeletextDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Teletext>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenTeletextDr(sectab_teletext_dr_t* p_decoded,
                                                     bool b_duplicate) {
  return zd::generate<Teletext>(p_decoded, b_duplicate);
}

}  // extern "C"
