// Short smoothing buffer descriptor (0x61, ETSI EN 300 468 6.2.42): sb_size and sb_leak_rate in
// one byte, then DVB reserved bytes to the end of the descriptor.
#include <zederi9/descriptors/short_smoothing_buffer.h>

#include "descriptors/mpeg_fields.h"

namespace {

// Splits the first payload byte into a 2-bit size and a 6-bit leak rate, keeps the bytes behind it
// as they are, and packs both again. parse takes the fields in payload order, and write must emit
// the same order. The byte count that length returns has to match what write puts out.
struct ShortSmoothingBuffer {
  static constexpr uint8_t kTag = 0x61;
  using Record = sectab_short_smoothing_buffer_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 1; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t buffer = in.u8();
    // For example, 0x85 gives size 2 from the top two bits and leak rate 5 from the low six.
    r.i_sb_size = static_cast<uint8_t>(zd::bits(buffer, 7, 6));
    r.i_sb_leak_rate = static_cast<uint8_t>(zd::bits(buffer, 5, 0));
    r.i_dvb_reserved_length = zd::mpeg::take_rest(in, r.i_dvb_reserved);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    // A count beyond the array is refused here, because write copies that many bytes without a
    // test.
    if (r.i_dvb_reserved_length > sizeof r.i_dvb_reserved) return -1;
    return 1 + r.i_dvb_reserved_length;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(uint32_t{r.i_sb_size} << 6 | r.i_sb_leak_rate);
    out.put_bytes(r.i_dvb_reserved, r.i_dvb_reserved_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_short_smoothing_buffer_dr_t* sectab_DecodeShortSmoothingBufferDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ShortSmoothingBuffer>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenShortSmoothingBufferDr(
    sectab_short_smoothing_buffer_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<ShortSmoothingBuffer>(p_decoded, b_duplicate);
}

}  // extern "C"
