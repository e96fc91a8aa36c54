// The layout that the AC-3 (0x6A) and enhanced AC-3 (0x7A) descriptors of ETSI EN 300 468
// annex D share: a flag byte, then one byte for each set flag that announces one, in flag order,
// then additional info to the end of the descriptor. Written once; each descriptor names its
// flags, from bit 7 down.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "internal/codec.h"

namespace zd::ac3 {

template <class R>
struct Flag {
  bool R::*set;
  uint8_t R::*value;  // the byte the flag announces; null for a flag that announces none
};

// kFlags: the flags from bit 7 down; the bits below the last are reserved flags, written as 0.
// The record has i_additional_info_length and i_additional_info[].
template <class R, const auto& kFlags>
struct FlaggedBytes {
  using Record = R;

  static size_t announced(uint8_t flags) noexcept {
    size_t n = 0;
    for (size_t i = 0; i < kFlags.size(); ++i)
      if (kFlags[i].value != nullptr && bit(flags, static_cast<unsigned>(7 - i))) ++n;
    return n;
  }
  static size_t announced(const Record& r) noexcept {
    size_t n = 0;
    for (const auto& f : kFlags)
      if (f.value != nullptr && r.*f.set) ++n;
    return n;
  }

  // Every byte the flags announce must be there.
  static bool accepts(Reader payload) noexcept {
    return payload.has(1) && payload.has(1 + announced(payload.peek()));
  }
  static bool parse(Reader& in, Record& r) noexcept {
    const uint8_t flags = in.u8();
    for (size_t i = 0; i < kFlags.size(); ++i) {
      const Flag<R>& f = kFlags[i];
      r.*f.set = bit(flags, static_cast<unsigned>(7 - i));
      if (r.*f.set && f.value != nullptr) r.*f.value = in.u8();
    }
    r.i_additional_info_length = static_cast<uint8_t>(in.remaining());
    return in.copy(r.i_additional_info, in.remaining());  // at most 254: the array holds them
  }

  static int length(const Record& r) noexcept {
    if (r.i_additional_info_length > sizeof r.i_additional_info) return -1;
    return static_cast<int>(1 + announced(r) + r.i_additional_info_length);  // above 255 refused
  }
  static void write(Writer& out, const Record& r) noexcept {
    uint32_t flags = 0;
    for (size_t i = 0; i < kFlags.size(); ++i)
      if (r.*kFlags[i].set) flags |= 1u << (7 - i);
    out.put8(flags);
    for (const auto& f : kFlags)
      if (f.value != nullptr && r.*f.set) out.put8(r.*f.value);
    out.put_bytes(r.i_additional_info, r.i_additional_info_length);
  }
};

}  // namespace zd::ac3
