// AC-3 audio stream descriptor (0x81, ATSC A/52 annex A): three fixed bytes, then optional
// parts that a descriptor may stop before. The record is zero-filled, so a part that is not
// carried whole, and every part after it, reads 0.
#include <zederi9/descriptors/ac3_audio.h>

#include "internal/codec.h"

namespace {

struct Ac3Audio {
  static constexpr uint8_t kTag = 0x81;
  using Record = sectab_ac3_audio_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 3; }

  static void parse_fixed(zd::Reader& in, Record& r) noexcept {
    const uint8_t b0 = in.u8(), b1 = in.u8(), b2 = in.u8();
    r.i_sample_rate_code = static_cast<uint8_t>(zd::bits(b0, 7, 5));
    r.i_bsid = static_cast<uint8_t>(zd::bits(b0, 4, 0));
    r.i_bit_rate_code = static_cast<uint8_t>(zd::bits(b1, 7, 2));
    r.i_surround_mode = static_cast<uint8_t>(zd::bits(b1, 1, 0));
    r.i_bsmod = static_cast<uint8_t>(zd::bits(b2, 7, 5));
    r.i_num_channels = static_cast<uint8_t>(zd::bits(b2, 4, 1));
    r.b_full_svc = zd::bit(b2, 0);
  }
  // textlen and text_code, then the text: taken only when every text byte is there.
  static bool parse_text(zd::Reader& in, Record& r) noexcept {
    if (in.empty()) return false;
    const uint8_t textlen = static_cast<uint8_t>(in.peek() >> 1);
    if (!in.has(1u + textlen)) return false;
    r.b_text_code = zd::bit(in.u8(), 0);
    r.i_textlen = textlen;
    return in.copy(r.i_text, textlen);  // at most 127: a zero byte always follows
  }
  // The two language flags, then the codes they announce: taken only when all are there.
  static bool parse_languages(zd::Reader& in, Record& r) noexcept {
    if (in.empty()) return false;
    const uint8_t flags = in.peek();
    const bool first = zd::bit(flags, 7), second = zd::bit(flags, 6);
    if (!in.has(1u + (first ? 3u : 0u) + (second ? 3u : 0u))) return false;
    in.skip(1);
    r.b_language_flag = first;
    r.b_language_flag_2 = second;
    if (first) in.copy(r.i_language, 3);
    if (second) in.copy(r.i_language_2, 3);
    return true;
  }

  static bool parse(zd::Reader& in, Record& r) noexcept {
    parse_fixed(in, r);
    if (in.empty()) return true;
    r.i_langcod = in.u8();
    if (r.i_num_channels == 0) {  // 1+1 mode: a second language code
      if (in.empty()) return true;
      r.i_langcod2 = in.u8();
    }
    if (in.empty()) return true;
    const uint8_t service = in.u8();
    if (r.i_bsmod < 2) {
      r.i_mainid = static_cast<uint8_t>(zd::bits(service, 7, 5));
      r.i_priority = static_cast<uint8_t>(zd::bits(service, 4, 3));
    } else {
      r.i_asvcflags = service;
    }
    if (parse_text(in, r)) parse_languages(in, r);
    return true;  // additional info, if any, is ignored
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_ac3_audio_dr_t* sectab_DecodeAc3AudioDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Ac3Audio>(p_descriptor);
}

}  // extern "C"
