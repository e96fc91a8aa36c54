// The ISO 639 language descriptor (ISO/IEC 13818-1 2.6.18, tag 0x0A): entries of a three-byte
// language code and an audio_type, four bytes each.
#include <zederi9/descriptors/iso639_language.h>

#include <algorithm>
#include <iterator>

#include "descriptors/mpeg_fields.h"

namespace {

struct Iso639Language {
  static constexpr uint8_t kTag = 0x0A;
  using Record = sectab_iso639_dr_t;
  static constexpr size_t kEntrySize = 4;
  // 255 payload bytes hold 63 whole entries; the record holds one more.
  static constexpr size_t kMostOnWire = 255 / kEntrySize;

  static bool accepts(zd::Reader payload) noexcept {
    return payload.size() != 0 && payload.size() % kEntrySize == 0;
  }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    const size_t count = std::min(in.size() / kEntrySize, std::size(record.p_codes));
    record.i_code_count = static_cast<uint8_t>(count);
    for (size_t i = 0; i < count; ++i) {
      in.copy(record.p_codes[i].i_iso_639_code, sizeof record.p_codes[i].i_iso_639_code);
      record.p_codes[i].i_audio_type = in.u8();
    }
    return !in.failed();
  }

  static void clamp(Record& record) noexcept {
    zd::mpeg::clamp_to_capacity(record.i_code_count, record.p_codes);
  }
  // A count of 64 (the record's capacity) needs 256 bytes, one more than a descriptor holds:
  // the first 63 entries are written and the caller's count stays 64.
  static size_t written(const Record& record) noexcept {
    return std::min<size_t>(record.i_code_count, kMostOnWire);
  }
  static int length(const Record& record) noexcept {
    return static_cast<int>(written(record) * kEntrySize);
  }
  static void write(zd::Writer& out, const Record& record) noexcept {
    for (size_t i = 0; i < written(record); ++i) {
      out.put_bytes(record.p_codes[i].i_iso_639_code, sizeof record.p_codes[i].i_iso_639_code);
      out.put8(record.p_codes[i].i_audio_type);
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_iso639_dr_t* sectab_DecodeISO639Dr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Iso639Language>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenISO639Dr(sectab_iso639_dr_t* p_decoded,
                                                   bool b_duplicate) {
  return zd::generate<Iso639Language>(p_decoded, b_duplicate);
}

}  // extern "C"
