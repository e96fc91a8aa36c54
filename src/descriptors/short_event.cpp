// Short event descriptor (0x4D, ETSI EN 300 468 6.2.37): language, event name and a short
// text, each text behind its own length byte.
#include <zederi9/descriptors/short_event.h>

#include "internal/codec.h"

namespace {

struct ShortEvent {
  static constexpr uint8_t kTag = 0x4D;
  using Record = sectab_short_event_dr_t;

  // The minimum length is tested together with the tag, before a cached record is returned.
  static bool claims(const sectab_descriptor_t& d) { return d.i_tag == kTag && d.i_length >= 5; }
  // Both texts must fit: the text length byte after the name exists, and the text after it.
  static bool accepts(zd::Reader payload) {
    const size_t name = payload.peek(3);
    if (4 + name >= payload.size()) return false;
    const size_t text = payload.peek(4 + name);
    return 5 + name + text <= payload.size();
  }
  static bool parse(zd::Reader& in, Record& r) {
    in.copy(r.i_iso_639_code, 3);
    r.i_event_name_length = in.u8();
    in.copy(r.i_event_name, static_cast<size_t>(r.i_event_name_length));
    r.i_text_length = in.u8();
    in.copy(r.i_text, static_cast<size_t>(r.i_text_length));
    return !in.failed();
  }

  // The length fields and the bytes copied both use the low byte of each length, so the
  // descriptor always says what it holds.
  static uint8_t low(int32_t length) { return static_cast<uint8_t>(length); }
  static int length(const Record& r) {
    return 5 + low(r.i_event_name_length) + low(r.i_text_length);
  }
  static void write(zd::Writer& out, const Record& r) {
    out.put_bytes(r.i_iso_639_code, 3);
    out.put8(low(r.i_event_name_length));
    out.put_bytes(r.i_event_name, low(r.i_event_name_length));
    out.put8(low(r.i_text_length));
    out.put_bytes(r.i_text, low(r.i_text_length));
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_short_event_dr_t* sectab_DecodeShortEventDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<ShortEvent>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenShortEventDr(sectab_short_event_dr_t* p_decoded,
                                                       bool b_duplicate) {
  return zd::generate<ShortEvent>(p_decoded, b_duplicate);
}

}  // extern "C"
