// Component descriptor (0x50, ETSI EN 300 468 6.2.8): the kind, tag and language of one
// elementary stream, with a text. The decoded record carries the text right behind itself in
// its own allocation, so the descriptor's single release frees both.
#include <zederi9/descriptors/component.h>

#include "internal/codec.h"

namespace {

struct Component {
  static constexpr uint8_t kTag = 0x50;
  using Record = sectab_component_dr_t;
  static constexpr size_t kFixed = 6;

  static bool accepts(zd::Reader payload) { return payload.size() >= kFixed; }
  static size_t allocation_size(zd::Reader payload) {
    return sizeof(Record) + (payload.size() - kFixed);
  }
  static bool parse(zd::Reader& in, Record& r) {
    r.i_stream_content = static_cast<uint8_t>(in.u8() & 0x0F);  // the high nibble is ignored
    r.i_component_type = in.u8();
    r.i_component_tag = in.u8();
    in.copy(r.i_iso_639_code, 3);
    r.i_text_length = static_cast<int32_t>(in.remaining());
    r.i_text = nullptr;
    if (r.i_text_length != 0) {
      r.i_text = zd::bytes_behind(r);
      in.copy(r.i_text, in.remaining());
    }
    return !in.failed();
  }

  // The length field and the bytes copied both use the low byte of i_text_length.
  static uint8_t text_length(const Record& r) { return static_cast<uint8_t>(r.i_text_length); }
  static int length(const Record& r) {
    if (r.i_text == nullptr && text_length(r) != 0) return -1;  // nothing to read the text from
    return static_cast<int>(kFixed) + text_length(r);           // above 255 is refused
  }
  static void write(zd::Writer& out, const Record& r) {
    // stream_content minus 0x10, modulo 256: 0xF0 OR the value for every 4-bit value.
    out.put8(static_cast<uint32_t>(r.i_stream_content) - 0x10u);
    out.put8(r.i_component_type);
    out.put8(r.i_component_tag);
    out.put_bytes(r.i_iso_639_code, 3);
    out.put_bytes(r.i_text, text_length(r));
  }

  // A record whose text lies behind it (a decoded one) is copied with its text, and the copy
  // points behind itself; a caller's text elsewhere stays where it is.
  static bool text_behind(const Record& r) {
    return text_length(r) != 0 && r.i_text == zd::bytes_behind(r);
  }
  static size_t duplicate_size(const Record& r) {
    return sizeof(Record) + (text_behind(r) ? text_length(r) : 0u);
  }
  static void rebase_duplicate(Record& copy, const Record& original) {
    if (text_behind(original)) copy.i_text = zd::bytes_behind(copy);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_component_dr_t* sectab_DecodeComponentDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Component>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenComponentDr(sectab_component_dr_t* p_decoded,
                                                      bool b_duplicate) {
  return zd::generate<Component>(p_decoded, b_duplicate);
}

}  // extern "C"
