// Audio descriptor (splice descriptor 0x04, SCTE 35): up to 15 audio components, each with its
// tag, language, bit stream mode, channel count and full service flag.
#include <zederi9/splice/audio_descriptor.h>

#include "splice/splice_descriptor.h"

namespace {

// Converts the audio splice descriptor between its payload bytes and a record. The exported
// functions pass the Audio codec to the shared decode and generate templates. On the way in,
// accepts ties the payload size to the count and parse reads the fields; on the way out, length
// gives the size or refuses the record and write emits the bytes. parse and write must keep the
// same field order and bit positions.
constexpr size_t kFixed = 5;  // identifier, audio_count and reserved bits
constexpr size_t kComponent = 5;
constexpr uint8_t kComponentsMax = 15;

struct Audio : zd::splice::CueiCodec<0x04> {
  using Record = sectab_splice_audio_dr_t;
  static bool accepts(zd::Reader payload) noexcept {
    // The size test comes first because the count sits in the fifth byte. A fifth byte of 0x2F
    // means two components, so only 5 + 5 * 2 = 15 bytes pass.
    return payload.size() >= kFixed &&
           payload.size() == kFixed + kComponent * (payload.peek(4) >> 4);
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    zd::Reader f = fields(in);
    r.i_audio_count = static_cast<uint8_t>(f.u8() >> 4);
    for (uint8_t i = 0; i < r.i_audio_count; ++i) {
      sectab_splice_audio_component_t& c = r.components[i];
      c.i_component_tag = f.u8();
      f.copy(c.i_iso_code, 3);
      const uint8_t modes = f.u8();
      c.i_bit_stream_mode = static_cast<uint8_t>(zd::bits(modes, 7, 5));
      c.i_num_channels = static_cast<uint8_t>(zd::bits(modes, 4, 1));
      c.b_full_srvc_audio = zd::bit(modes, 0);
    }
    return !f.failed();
  }
  static int length(const Record& r) noexcept {
    // The count has four bits on the wire; 16 would be shifted out of the byte.
    if (r.i_audio_count > kComponentsMax) return -1;
    return static_cast<int>(kFixed + kComponent * r.i_audio_count);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    write_identifier(out);
    out.put8(static_cast<uint32_t>(r.i_audio_count << 4) | 0x0Fu);
    for (uint8_t i = 0; i < r.i_audio_count; ++i) {
      const sectab_splice_audio_component_t& c = r.components[i];
      out.put8(c.i_component_tag);
      out.put_bytes(c.i_iso_code, 3);
      // Mode 2 with 6 channels and full service gives 0x40 | 0x0C | 0x01 = 0x4D.
      out.put8(((c.i_bit_stream_mode & 0x07u) << 5) | ((c.i_num_channels & 0x0Fu) << 1) |
               (c.b_full_srvc_audio ? 1u : 0u));
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_splice_audio_dr_t* sectab_DecodeSpliceAudioDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Audio>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenSpliceAudioDr(sectab_splice_audio_dr_t* p_decoded,
                                                        bool b_duplicate) {
  return zd::generate<Audio>(p_decoded, b_duplicate);
}

}  // extern "C"
