// Subtitling descriptor (0x59, ETSI EN 300 468 6.2.41): per language, the subtitling type
// and the composition and ancillary pages of a DVB subtitle stream.
#include <zederi9/descriptors/subtitling.h>

#include <algorithm>

#include "internal/codec.h"

namespace {

// Maps eight-byte entries to an array of at most 20 subtitles and back. parse limits the count
// itself, while a record to be written gets its limit from clamp. length and write use the count
// as it stands, so clamp has to come before them.
struct Subtitling {
  static constexpr uint8_t kTag = 0x59;
  using Record = sectab_subtitling_dr_t;
  static constexpr uint8_t kCapacity = 20;

  // Zero is a multiple of 8, so the lower bound is what rejects an empty payload; the shortest one
  // accepted has 8 bytes.
  static bool accepts(zd::Reader payload) { return payload.size() >= 3 && payload.size() % 8 == 0; }
  static bool parse(zd::Reader& in, Record& r) {
    // A descriptor holds up to 31 entries; the first 20 are kept.
    const size_t count = in.size() / 8;
    // With 248 bytes, 31 entries become 20, and the last 88 bytes stay unread without making parse
    // fail.
    r.i_subtitles_number = static_cast<uint8_t>(std::min<size_t>(count, kCapacity));
    for (uint8_t i = 0; i < r.i_subtitles_number; ++i) {
      sectab_subtitle_t& s = r.p_subtitle[i];
      in.copy(s.i_iso6392_language_code, 3);
      s.i_subtitling_type = in.u8();
      s.i_composition_page_id = in.u16();
      s.i_ancillary_page_id = in.u16();
    }
    return !in.failed();
  }

  // Changes the record itself: a count of 25 becomes 20, and length then gives 160.
  static void clamp(Record& r) { r.i_subtitles_number = std::min(r.i_subtitles_number, kCapacity); }
  static int length(const Record& r) { return 8 * r.i_subtitles_number; }
  static void write(zd::Writer& out, const Record& r) {
    for (uint8_t i = 0; i < r.i_subtitles_number; ++i) {
      const sectab_subtitle_t& s = r.p_subtitle[i];
      out.put_bytes(s.i_iso6392_language_code, 3);
      out.put8(s.i_subtitling_type);
      out.put16(s.i_composition_page_id);
      out.put16(s.i_ancillary_page_id);
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_subtitling_dr_t* sectab_DecodeSubtitlingDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Subtitling>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenSubtitlingDr(sectab_subtitling_dr_t* p_decoded,
                                                       bool b_duplicate) {
  return zd::generate<Subtitling>(p_decoded, b_duplicate);
}

}  // extern "C"
