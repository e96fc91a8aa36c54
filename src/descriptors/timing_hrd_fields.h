// The timing part that the AVC timing and HRD descriptor (0x2A, ISO/IEC 13818-1 2.6.66) and the
// HEVC timing and HRD descriptor (0x3F extension 0x03, 2.6.95) share: hrd_management_valid_flag,
// six middle bits and picture_and_timing_info_present; when that is set, 90kHz_flag and seven
// reserved bits, N and K when the flag is clear, and num_units_in_tick. Written once; the middle
// bits are reserved in the AVC descriptor and carry the target schedule in the HEVC one, and the
// AVC descriptor adds a byte of three flags after the part. Both records name the fields alike.
#pragma once

#include <cstddef>
#include <cstdint>

#include "descriptors/mpeg_fields.h"

namespace zd::timing_hrd {

// The bytes of the timing part, from the two flags that shape it.
constexpr size_t length(bool timing_info, bool base_90khz) noexcept {
  if (!timing_info) return 1;
  return base_90khz ? 6 : 14;
}

// The timing part, then exactly Trailing bytes more.
template <size_t Trailing>
bool accepts(Reader payload) noexcept {
  if (!payload.has(1)) return false;
  if (!bit(payload.peek(0), 0)) return payload.size() == length(false, false) + Trailing;
  return payload.has(2) && payload.size() == length(true, bit(payload.peek(1), 7)) + Trailing;
}

// Returns the six middle bits of the first byte.
template <class R>
uint8_t read(Reader& in, R& r) noexcept {
  const uint8_t head = in.u8();
  r.b_hrd_management_valid_flag = bit(head, 7);
  r.b_picture_and_timing_info_present = bit(head, 0);
  if (r.b_picture_and_timing_info_present) {
    r.b_90khz_flag = bit(in.u8(), 7);
    if (!r.b_90khz_flag) {
      r.i_n = in.u32();
      r.i_k = in.u32();
    }
    r.i_num_units_in_tick = in.u32();
  }
  return static_cast<uint8_t>((head >> 1) & 0x3F);
}

template <class R>
size_t length_of(const R& r) noexcept {
  return length(r.b_picture_and_timing_info_present, r.b_90khz_flag);
}

// The six middle bits as given (all set: reserved bits written as 1), reserved bits as 1.
template <class R>
void write(Writer& out, const R& r, unsigned middle = 0x3F) noexcept {
  out.put8(mpeg::flag(r.b_hrd_management_valid_flag, 7) | (middle & 0x3Fu) << 1 |
           mpeg::flag(r.b_picture_and_timing_info_present, 0));
  if (r.b_picture_and_timing_info_present) {
    out.put8(mpeg::flag(r.b_90khz_flag, 7) | 0x7Fu);
    if (!r.b_90khz_flag) {
      out.put32(r.i_n);
      out.put32(r.i_k);
    }
    out.put32(r.i_num_units_in_tick);
  }
}

}  // namespace zd::timing_hrd
