// TTML subtitling descriptor (0x7F extension 0x20, ETSI EN 303 560 5.2.1.1): language,
// purpose and TTS suitability, the profiles, an optional qualifier, optional essential fonts, a
// text label, then reserved bytes.
#include <zederi9/descriptors/ttml_subtitling.h>

#include "descriptors/extension_tags.h"
#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

// Translates a selector whose optional blocks are announced by two flags in its fifth byte. parse
// reads strictly in wire order, because each count or flag fixes where the next block starts, and
// whatever follows the text is kept as reserved bytes. length and write follow the same flags, so
// an absent block costs nothing and is not emitted. All array bounds for generation are checked in
// length, which must accept the record before write copies from it.
struct TtmlSubtitling {
  static constexpr uint8_t kExtensionTag = zd::extension::kTtmlSubtitling;
  using Record = sectab_ttml_subtitling_dr_t;

  // Covers only the language code and the two packed bytes; parse still refuses a selector that
  // ends before the text length.
  static bool accepts(zd::Reader selector) noexcept { return selector.has(5); }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    in.copy(r.i_iso_639_language_code, 3);
    // The two reads are sequenced left to right, so purpose gets the earlier byte.
    const uint8_t purpose = in.u8(), flags = in.u8();
    r.i_subtitle_purpose = static_cast<uint8_t>(zd::bits(purpose, 7, 2));
    r.i_tts_suitability = static_cast<uint8_t>(zd::bits(purpose, 1, 0));
    r.b_essential_font_usage_flag = zd::bit(flags, 7);
    r.b_qualifier_present_flag = zd::bit(flags, 6);
    // Flags 0xC2 announce fonts, a qualifier and 2 profiles; bits 5 and 4 are not read.
    r.i_dvb_ttml_profile_count = static_cast<uint8_t>(zd::bits(flags, 3, 0));
    in.copy(r.i_dvb_ttml_profiles, r.i_dvb_ttml_profile_count);
    if (r.b_qualifier_present_flag) r.i_qualifier = in.u32();
    if (r.b_essential_font_usage_flag) {
      const uint8_t count = in.u8();
      // The count is checked against both the array and the remaining input before it is stored or
      // used.
      if (in.failed() || count > sizeof r.i_essential_font_ids || !in.has(count)) return false;
      r.i_font_count = count;
      // The top bit of each font byte is dropped, leaving ids of 0 to 127.
      for (uint8_t i = 0; i < count; ++i) r.i_essential_font_ids[i] = in.u8() & 0x7F;
    }
    if (in.failed() || !zd::mpeg::take_counted(in, r.i_text_length, r.i_text)) return false;
    r.i_reserved_length = zd::mpeg::take_rest(in, r.i_reserved);
    return !in.failed();
  }

  static int length(const Record& r) noexcept {
    // The font count is checked even when its flag is clear, so a stale oversized count also
    // refuses the record.
    if (r.i_dvb_ttml_profile_count > sizeof r.i_dvb_ttml_profiles ||
        r.i_font_count > sizeof r.i_essential_font_ids || r.i_text_length > sizeof r.i_text ||
        r.i_reserved_length > sizeof r.i_reserved)
      return -1;
    // With 2 profiles, a qualifier, 1 font, 4 text bytes and nothing reserved, this is 5 + 2 + 4 +
    // 2 + 1 + 4 = 18.
    return 5 + r.i_dvb_ttml_profile_count + (r.b_qualifier_present_flag ? 4 : 0) +
           (r.b_essential_font_usage_flag ? 1 + r.i_font_count : 0) + 1 + r.i_text_length +
           r.i_reserved_length;  // above 254 is refused with the extension tag
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put_bytes(r.i_iso_639_language_code, 3);
    out.put8(uint32_t{r.i_subtitle_purpose} << 2 | r.i_tts_suitability);
    out.put8(flag(r.b_essential_font_usage_flag, 7) | flag(r.b_qualifier_present_flag, 6) |
             r.i_dvb_ttml_profile_count);
    out.put_bytes(r.i_dvb_ttml_profiles, r.i_dvb_ttml_profile_count);
    if (r.b_qualifier_present_flag) out.put32(r.i_qualifier);
    if (r.b_essential_font_usage_flag) {
      out.put8(r.i_font_count);
      out.put_bytes(r.i_essential_font_ids, r.i_font_count);
    }
    // Written even for an empty text, as parse expects a length byte here.
    out.put8(r.i_text_length);
    out.put_bytes(r.i_text, r.i_text_length);
    out.put_bytes(r.i_reserved, r.i_reserved_length);
  }
};

using Codec = zd::extension::Codec<TtmlSubtitling>;

}  // namespace

extern "C" {

SECTAB_API sectab_ttml_subtitling_dr_t* sectab_DecodeTtmlSubtitlingDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenTtmlSubtitlingDr(sectab_ttml_subtitling_dr_t* p_decoded,
                                                           bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
