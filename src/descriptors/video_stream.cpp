// The video stream descriptor (ISO/IEC 13818-1 2.6.2, tag 0x02): one byte for an MPEG-1 only
// stream, three when the MPEG-2 fields follow.
#include <zederi9/descriptors/video_stream.h>

#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

// Maps a flag byte and its optional two-byte extension to a record and back, as traits for
// zd::decode and zd::generate. b_mpeg2 decides the shape: parsing derives it from the first byte,
// and generation uses it for both the length and the point where write() stops.
struct VideoStream {
  static constexpr uint8_t kTag = 0x02;
  using Record = sectab_vstream_dr_t;

  static bool accepts(zd::Reader payload) noexcept {
    return zd::mpeg::video_stream_length_fits(payload);
  }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    const uint8_t flags = in.u8();
    record.b_multiple_frame_rate = zd::bit(flags, 7);
    record.i_frame_rate_code = static_cast<uint8_t>(zd::bits(flags, 6, 3));
    // The wire bit marks an MPEG-1 only stream, hence the inversion: a first byte of 0x18 has it
    // clear, giving b_mpeg2 true and frame rate code 3.
    record.b_mpeg2 = !zd::bit(flags, 2);
    record.b_constrained_parameter = zd::bit(flags, 1);
    record.b_still_picture = zd::bit(flags, 0);
    if (record.b_mpeg2) {
      record.i_profile_level_indication = in.u8();
      const uint8_t extension = in.u8();  // bits 4..0 reserved
      record.i_chroma_format = static_cast<uint8_t>(zd::bits(extension, 7, 6));
      record.b_frame_rate_extension = zd::bit(extension, 5);
    }
    // False when the extension was due but absent, since a read past the end sets the sticky flag.
    return !in.failed();
  }

  static int length(const Record& record) noexcept { return record.b_mpeg2 ? 3 : 1; }
  static void write(zd::Writer& out, const Record& record) noexcept {
    out.put8(flag(record.b_multiple_frame_rate, 7) | (record.i_frame_rate_code & 0x0Fu) << 3 |
             flag(!record.b_mpeg2, 2) | flag(record.b_constrained_parameter, 1) |
             flag(record.b_still_picture, 0));
    if (!record.b_mpeg2) return;
    out.put8(record.i_profile_level_indication);
    // Chroma format 1 without the frame rate extension gives 0x40 | 0x1F = 0x5F.
    out.put8((record.i_chroma_format & 3u) << 6 | flag(record.b_frame_rate_extension, 5) | 0x1Fu);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_vstream_dr_t* sectab_DecodeVStreamDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<VideoStream>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenVStreamDr(sectab_vstream_dr_t* p_decoded,
                                                    bool b_duplicate) {
  return zd::generate<VideoStream>(p_decoded, b_duplicate);
}

}  // extern "C"
