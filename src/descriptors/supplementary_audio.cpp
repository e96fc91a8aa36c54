// Supplementary audio descriptor (0x7F extension 0x06, ETSI EN 300 468 6.4.10): mix type,
// editorial classification and an optional language code, then private data.
#include <zederi9/descriptors/supplementary_audio.h>

#include "descriptors/extension_tags.h"
#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

// Decodes one byte of flags, a language code that is present only when bit 0 is set, and private
// data up to the end; writing reverses this. The same bit decides the minimum size in accepts and
// the layout in parse. length and write both follow b_language_code_present, and must agree on it
// for the size to match the bytes.
struct SupplementaryAudio {
  static constexpr uint8_t kExtensionTag = zd::extension::kSupplementaryAudio;
  using Record = sectab_supplementary_audio_dr_t;

  static bool language(uint8_t flags) noexcept { return zd::bit(flags, 0); }
  static bool accepts(zd::Reader selector) noexcept {
    // The first test guarantees a byte for peek; the second asks for three more when the language
    // bit is set.
    return selector.has(1) && selector.has(language(selector.peek()) ? 4 : 1);
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t flags = in.u8();
    r.b_mix_type = zd::bit(flags, 7);
    r.i_editorial_classification = static_cast<uint8_t>(zd::bits(flags, 6, 2));
    r.b_language_code_present = language(flags);
    if (r.b_language_code_present) in.copy(r.i_iso_639_language_code, 3);
    r.i_private_data_length = zd::mpeg::take_rest(in, r.i_private_data);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    // Private data has no length field of its own, and write copies the count unchecked, so the
    // array bound is enforced here.
    if (r.i_private_data_length > sizeof r.i_private_data) return -1;
    return 1 + (r.b_language_code_present ? 3 : 0) + r.i_private_data_length;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    // Bit 1 is reserved and written as one. Mix type 1, classification 1 and a language code give
    // 0x80 | 0x04 | 0x02 | 0x01 = 0x87.
    out.put8(flag(r.b_mix_type, 7) | uint32_t{r.i_editorial_classification} << 2 | 0x02u |
             flag(r.b_language_code_present, 0));
    if (r.b_language_code_present) out.put_bytes(r.i_iso_639_language_code, 3);
    out.put_bytes(r.i_private_data, r.i_private_data_length);
  }
};

using Codec = zd::extension::Codec<SupplementaryAudio>;

}  // namespace

extern "C" {

SECTAB_API sectab_supplementary_audio_dr_t* sectab_DecodeSupplementaryAudioDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenSupplementaryAudioDr(
    sectab_supplementary_audio_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
