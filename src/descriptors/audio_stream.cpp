// The audio stream descriptor (ISO/IEC 13818-1 2.6.4, tag 0x03): one byte of flags.
#include <zederi9/descriptors/audio_stream.h>

#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

// Converts between the single flag byte and the record. Both directions use the same bit
// positions: 0x67 decodes to id 1, layer 2 and both flags clear, and writing that record gives
// 0x67 again.
struct AudioStream {
  static constexpr uint8_t kTag = 0x03;
  using Record = sectab_astream_dr_t;

  // Exactly one byte; an empty or longer payload is refused.
  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 1; }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    const uint8_t flags = in.u8();  // bits 2..0 reserved
    record.b_free_format = zd::bit(flags, 7);
    record.i_id = static_cast<uint8_t>(zd::bits(flags, 6, 6));
    record.i_layer = static_cast<uint8_t>(zd::bits(flags, 5, 4));
    record.b_variable_rate_audio_indicator = zd::bit(flags, 3);
    return !in.failed();
  }

  static int length(const Record&) noexcept { return 1; }
  static void write(zd::Writer& out, const Record& record) noexcept {
    // The masks keep an oversized id or layer from spilling into neighbouring bits. The reserved
    // bits go out as ones whatever was read, so a decoded byte of 0x60 is written back as 0x67.
    out.put8(flag(record.b_free_format, 7) | (record.i_id & 1u) << 6 | (record.i_layer & 3u) << 4 |
             flag(record.b_variable_rate_audio_indicator, 3) | 0x07u);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_astream_dr_t* sectab_DecodeAStreamDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<AudioStream>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenAStreamDr(sectab_astream_dr_t* p_decoded,
                                                    bool b_duplicate) {
  return zd::generate<AudioStream>(p_decoded, b_duplicate);
}

}  // extern "C"
