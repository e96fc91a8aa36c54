// E-AC-3 audio descriptor of ATSC (0xCC, ATSC A/52 annex G): a reserved bit and seven flags; a
// reserved bit, full_service_flag, audio_service_type (3) and number_of_channels (3); the two
// language flags, a reserved bit and bsid (5); then, as flagged, priority and mainid (after three
// reserved bits), asvc, substream1..3, language, language_2, substream1..3_lang; then additional
// info.
#include <zederi9/descriptors/atsc_eac3.h>

#include "descriptors/mpeg_fields.h"

namespace {

// Translates between the payload and a record whose optional fields depend on flags in the first
// and third bytes. announced turns those two bytes into a count of optional bytes and serves both
// directions: accepts feeds it the payload's bytes, length the ones flags_of and languages_of
// build from the record. parse and write must visit the optional fields in the same order, because
// nothing in the payload marks where one begins. Additional info is whatever remains after them.
struct AtscEac3 {
  static constexpr uint8_t kTag = 0xCC;
  using Record = sectab_atsc_eac3_dr_t;
  static constexpr size_t kFixed = 3;

  // The bytes the flags of the first and third bytes announce.
  static size_t announced(uint8_t flags, uint8_t languages) noexcept {
    size_t n = 0;
    if (flags & 0x20) n += 1;                                    // priority, mainid
    if (flags & 0x10) n += 1;                                    // asvc
    // A substream flag stands for four bytes that are not adjacent: one in the substream run and
    // three of language further on. Flags 0x24 with languages 0x80 give 1 + 4 + 3 = 8.
    for (unsigned b = 0; b < 3; ++b) n += (flags >> b & 1) * 4;  // substream and its language
    if (languages & 0x80) n += 3;
    if (languages & 0x40) n += 3;
    return n;
  }
  static bool accepts(zd::Reader payload) noexcept {
    // The fixed bytes are tested first because the second test peeks at bytes 0 and 2.
    return payload.has(kFixed) && payload.has(kFixed + announced(payload.peek(0), payload.peek(2)));
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t flags = in.u8();
    r.b_bsid_flag = flags & 0x40;
    r.b_mainid_flag = flags & 0x20;
    r.b_asvc_flag = flags & 0x10;
    // This flag announces no bytes here, so announced leaves it out.
    r.b_mixinfoexists = flags & 0x08;
    r.b_substream1_flag = flags & 0x04;
    r.b_substream2_flag = flags & 0x02;
    r.b_substream3_flag = flags & 0x01;
    const uint8_t service = in.u8();
    r.b_full_service_flag = service & 0x40;
    r.i_audio_service_type = (service >> 3) & 0x07;
    r.i_number_of_channels = service & 0x07;
    const uint8_t languages = in.u8();
    r.b_language_flag = languages & 0x80;
    r.b_language_flag_2 = languages & 0x40;
    // bsid is kept whether or not b_bsid_flag is set, as its five bits are present either way.
    r.i_bsid = languages & 0x1F;
    if (r.b_mainid_flag) {
      const uint8_t main = in.u8();
      r.i_priority = (main >> 3) & 0x03;
      r.i_mainid = main & 0x07;
    }
    if (r.b_asvc_flag) r.i_asvc = in.u8();
    if (r.b_substream1_flag) r.i_substream1 = in.u8();
    if (r.b_substream2_flag) r.i_substream2 = in.u8();
    if (r.b_substream3_flag) r.i_substream3 = in.u8();
    if (r.b_language_flag) in.copy(r.i_language, 3);
    if (r.b_language_flag_2) in.copy(r.i_language_2, 3);
    // The substream languages follow both main languages, so they cannot be read together with the
    // substream bytes above.
    if (r.b_substream1_flag) in.copy(r.i_substream1_lang, 3);
    if (r.b_substream2_flag) in.copy(r.i_substream2_lang, 3);
    if (r.b_substream3_flag) in.copy(r.i_substream3_lang, 3);
    r.i_additional_info_length = zd::mpeg::take_rest(in, r.i_additional_info);
    return !in.failed();
  }
  // Rebuilds the first byte, with its reserved top bit set, for length and write alike, so the
  // size and the written flags cannot differ.
  static uint8_t flags_of(const Record& r) noexcept {
    return static_cast<uint8_t>(
        0x80u | zd::mpeg::flag(r.b_bsid_flag, 6) | zd::mpeg::flag(r.b_mainid_flag, 5) |
        zd::mpeg::flag(r.b_asvc_flag, 4) | zd::mpeg::flag(r.b_mixinfoexists, 3) |
        zd::mpeg::flag(r.b_substream1_flag, 2) | zd::mpeg::flag(r.b_substream2_flag, 1) |
        zd::mpeg::flag(r.b_substream3_flag, 0));
  }
  // Rebuilds the third byte. bsid is masked so that a value above 31 cannot spill into the
  // language flags, which announced reads from this byte. A set b_language_flag with bsid 16 gives
  // 0x80 | 0x20 | 0x10 = 0xB0.
  static uint8_t languages_of(const Record& r) noexcept {
    return static_cast<uint8_t>(zd::mpeg::flag(r.b_language_flag, 7) |
                                zd::mpeg::flag(r.b_language_flag_2, 6) | 0x20u |
                                (r.i_bsid & 0x1Fu));
  }
  static int length(const Record& r) noexcept {
    if (r.i_additional_info_length > sizeof r.i_additional_info) return -1;
    return static_cast<int>(kFixed + announced(flags_of(r), languages_of(r)) +
                            r.i_additional_info_length);  // above 255 refused
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(flags_of(r));
    // Full service, service type 2 and channel value 5 give 0x80 | 0x40 | 0x10 | 0x05 = 0xD5.
    out.put8(0x80u | zd::mpeg::flag(r.b_full_service_flag, 6) |
             (r.i_audio_service_type & 0x07u) << 3 | (r.i_number_of_channels & 0x07u));
    out.put8(languages_of(r));
    // Priority 1 and mainid 2 give 0xE0 | 0x08 | 0x02 = 0xEA.
    if (r.b_mainid_flag) out.put8(0xE0u | (r.i_priority & 0x03u) << 3 | (r.i_mainid & 0x07u));
    if (r.b_asvc_flag) out.put8(r.i_asvc);
    if (r.b_substream1_flag) out.put8(r.i_substream1);
    if (r.b_substream2_flag) out.put8(r.i_substream2);
    if (r.b_substream3_flag) out.put8(r.i_substream3);
    if (r.b_language_flag) out.put_bytes(r.i_language, 3);
    if (r.b_language_flag_2) out.put_bytes(r.i_language_2, 3);
    if (r.b_substream1_flag) out.put_bytes(r.i_substream1_lang, 3);
    if (r.b_substream2_flag) out.put_bytes(r.i_substream2_lang, 3);
    if (r.b_substream3_flag) out.put_bytes(r.i_substream3_lang, 3);
    out.put_bytes(r.i_additional_info, r.i_additional_info_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_atsc_eac3_dr_t* sectab_DecodeAtscEac3Dr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<AtscEac3>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenAtscEac3Dr(sectab_atsc_eac3_dr_t* p_decoded,
                                                     bool b_duplicate) {
  return zd::generate<AtscEac3>(p_decoded, b_duplicate);
}

}  // extern "C"
