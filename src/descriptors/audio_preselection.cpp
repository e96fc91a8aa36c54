// Audio preselection descriptor (0x7F extension 0x19, ETSI EN 300 468 6.4.1): a count of
// preselections, each two bytes of identity and flags, then the language code, message id,
// auxiliary component tags and extension bytes the flags announce.
#include <zederi9/descriptors/audio_preselection.h>

#include "descriptors/extension_tags.h"
#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

using Preselection = sectab_audio_preselection_t;

// Reads and writes the selector bytes behind the extension tag. The presence flags in the second
// byte of each preselection decide which optional parts follow, so parse_one, one_length and
// write_one must test the same flags in the same order; a part added to one of them has to be
// added to all three.
struct AudioPreselection {
  static constexpr uint8_t kExtensionTag = zd::extension::kAudioPreselection;
  using Record = sectab_audio_preselection_dr_t;

  static bool accepts(zd::Reader selector) noexcept { return selector.has(1); }
  static void parse_one(zd::Reader& in, Preselection& p) noexcept {
    // The identity byte comes first, and separate initialisers run left to right, so the two reads
    // keep wire order. An id byte of 0x2B splits into preselection 5 (upper five bits) and
    // rendering indication 3 (lower three).
    const uint8_t id = in.u8(), flags = in.u8();
    p.i_preselection_id = static_cast<uint8_t>(zd::bits(id, 7, 3));
    p.i_audio_rendering_indication = static_cast<uint8_t>(zd::bits(id, 2, 0));
    p.b_audio_description = zd::bit(flags, 7);
    p.b_spoken_subtitles = zd::bit(flags, 6);
    p.b_dialogue_enhancement = zd::bit(flags, 5);
    p.b_interactivity_enabled = zd::bit(flags, 4);
    p.b_language_code_present = zd::bit(flags, 3);
    p.b_text_label_present = zd::bit(flags, 2);
    p.b_multi_stream_info_present = zd::bit(flags, 1);
    p.b_future_extension = zd::bit(flags, 0);
    if (p.b_language_code_present) in.copy(p.i_iso_639_language_code, 3);
    if (p.b_text_label_present) p.i_message_id = in.u8();
    if (p.b_multi_stream_info_present) {
      // The count sits in the top three bits, so at most 7 tags follow; 0x40 announces two. The
      // low five bits are ignored.
      p.i_num_aux_components = static_cast<uint8_t>(zd::bits(in.u8(), 7, 5));
      in.copy(p.i_component_tags, p.i_num_aux_components);
    }
    if (p.b_future_extension) {
      // Only the low five bits carry the length, so at most 31 bytes follow.
      p.i_future_extension_length = static_cast<uint8_t>(zd::bits(in.u8(), 4, 0));
      in.copy(p.i_future_extension, p.i_future_extension_length);
    }
  }
  // Exactly the preselections the count announces.
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_num_preselections = static_cast<uint8_t>(zd::bits(in.u8(), 7, 3));
    // Stops at the first preselection that runs past the end, instead of filling further entries
    // from a failed reader.
    for (uint8_t i = 0; i < r.i_num_preselections && !in.failed(); ++i)
      parse_one(in, r.p_preselections[i]);
    // Bytes left over after the last announced preselection make the whole descriptor invalid,
    // just as a cut one does.
    return !in.failed() && in.empty();
  }

  static int one_length(const Preselection& p) noexcept {
    // Both counts are checked even when their flags are clear, so an oversized count is refused
    // although it would not be written. write_one relies on these bounds, having no check of its
    // own.
    if (p.i_num_aux_components > sizeof p.i_component_tags ||
        p.i_future_extension_length > sizeof p.i_future_extension)
      return -1;
    // With a language, a message id and two component tags this gives 2 + 3 + 1 + (1 + 2) = 9
    // bytes.
    return 2 + (p.b_language_code_present ? 3 : 0) + (p.b_text_label_present ? 1 : 0) +
           (p.b_multi_stream_info_present ? 1 + p.i_num_aux_components : 0) +
           (p.b_future_extension ? 1 + p.i_future_extension_length : 0);
  }
  static int length(const Record& r) noexcept {
    if (r.i_num_preselections > sizeof r.p_preselections / sizeof r.p_preselections[0]) return -1;
    // Starts at 1 for the byte that holds the number of preselections.
    int n = 1;
    for (uint8_t i = 0; i < r.i_num_preselections; ++i) {
      const int one = one_length(r.p_preselections[i]);
      if (one < 0) return -1;
      n += one;
    }
    return n;  // above 254 is refused with the extension tag
  }
  static void write_one(zd::Writer& out, const Preselection& p) noexcept {
    out.put8(uint32_t{p.i_preselection_id} << 3 | p.i_audio_rendering_indication);
    out.put8(flag(p.b_audio_description, 7) | flag(p.b_spoken_subtitles, 6) |
             flag(p.b_dialogue_enhancement, 5) | flag(p.b_interactivity_enabled, 4) |
             flag(p.b_language_code_present, 3) | flag(p.b_text_label_present, 2) |
             flag(p.b_multi_stream_info_present, 1) | flag(p.b_future_extension, 0));
    if (p.b_language_code_present) out.put_bytes(p.i_iso_639_language_code, 3);
    if (p.b_text_label_present) out.put8(p.i_message_id);
    if (p.b_multi_stream_info_present) {
      // The count returns to the top three bits, leaving the five bits below it zero.
      out.put8(uint32_t{p.i_num_aux_components} << 5);
      out.put_bytes(p.i_component_tags, p.i_num_aux_components);
    }
    if (p.b_future_extension) {
      out.put8(p.i_future_extension_length);
      out.put_bytes(p.i_future_extension, p.i_future_extension_length);
    }
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    // Mirrors parse: the count fills the upper five bits and the lower three are written as 0.
    out.put8(uint32_t{r.i_num_preselections} << 3);
    for (uint8_t i = 0; i < r.i_num_preselections; ++i) write_one(out, r.p_preselections[i]);
  }
};

using Codec = zd::extension::Codec<AudioPreselection>;

}  // namespace

extern "C" {

SECTAB_API sectab_audio_preselection_dr_t* sectab_DecodeAudioPreselectionDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenAudioPreselectionDr(
    sectab_audio_preselection_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
