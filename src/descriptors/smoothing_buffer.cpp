// Smoothing buffer descriptor (0x10, ISO/IEC 13818-1 2.6.30): two reserved bits and
// sb_leak_rate (22), two reserved bits and sb_size (22).
#include <zederi9/descriptors/smoothing_buffer.h>

#include "internal/codec.h"

namespace {

// Reads two 24-bit groups, each carrying a 22-bit value under two reserved bits, and writes them
// back in the same order, leak rate first. The size is fixed at six bytes, so length does not look
// at the record.
struct SmoothingBuffer {
  static constexpr uint8_t kTag = 0x10;
  using Record = sectab_smoothing_buffer_dr_t;
  static constexpr uint32_t kValue = 0x3FFFFF;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 6; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    // The mask drops the reserved bits: 0xC00190 is read as 0x190, or 400.
    r.i_sb_leak_rate = in.u24() & kValue;
    r.i_sb_size = in.u24() & kValue;
    return !in.failed();
  }
  static int length(const Record&) noexcept { return 6; }
  static void write(zd::Writer& out, const Record& r) noexcept {
    // Reserved bits are set to ones. Masking the value keeps a number wider than 22 bits from
    // spilling into them.
    out.put24(0xC00000u | (r.i_sb_leak_rate & kValue));
    out.put24(0xC00000u | (r.i_sb_size & kValue));
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_smoothing_buffer_dr_t* sectab_DecodeSmoothingBufferDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<SmoothingBuffer>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenSmoothingBufferDr(sectab_smoothing_buffer_dr_t* p_decoded,
                                                            bool b_duplicate) {
  return zd::generate<SmoothingBuffer>(p_decoded, b_duplicate);
}

}  // extern "C"
