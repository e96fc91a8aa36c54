// Data broadcast descriptor (0x64, ETSI EN 300 468 6.2.11): data_broadcast_id, component_tag, the
// selector bytes behind their length (their layout, ETSI TS 101 162 and EN 301 192, is the
// data_broadcast_id's: kept raw), an ISO 639 language code and a text behind its length, which
// ends the descriptor.
#include <zederi9/descriptors/data_broadcast.h>

#include "descriptors/mpeg_fields.h"

namespace {

struct DataBroadcast {
  static constexpr uint8_t kTag = 0x64;
  using Record = sectab_data_broadcast_dr_t;
  static constexpr size_t kFixed = 8;  // id, tag, two lengths, language

  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= kFixed; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_data_broadcast_id = in.u16();
    r.i_component_tag = in.u8();
    if (!zd::mpeg::take_counted(in, r.i_selector_length, r.i_selector)) return false;
    in.copy(r.i_iso_639_language_code, 3);
    if (!zd::mpeg::take_counted(in, r.i_text_length, r.i_text)) return false;
    return !in.failed() && in.empty();
  }
  static int length(const Record& r) noexcept {
    if (r.i_selector_length > sizeof r.i_selector || r.i_text_length > sizeof r.i_text) return -1;
    return static_cast<int>(kFixed) + r.i_selector_length + r.i_text_length;  // above 255 refused
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put16(r.i_data_broadcast_id);
    out.put8(r.i_component_tag);
    out.put8(r.i_selector_length);
    out.put_bytes(r.i_selector, r.i_selector_length);
    out.put_bytes(r.i_iso_639_language_code, 3);
    out.put8(r.i_text_length);
    out.put_bytes(r.i_text, r.i_text_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_data_broadcast_dr_t* sectab_DecodeDataBroadcastDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<DataBroadcast>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenDataBroadcastDr(sectab_data_broadcast_dr_t* p_decoded,
                                                          bool b_duplicate) {
  return zd::generate<DataBroadcast>(p_decoded, b_duplicate);
}

}  // extern "C"
