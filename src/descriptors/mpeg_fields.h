// Field helpers and the two layouts that MPEG-2 descriptors share (ISO/IEC 13818-1 2.6).
// Each rule is written here once; a descriptor that uses a layout names only its tag and the
// members of its record that take part.
#pragma once

#include <cstddef>
#include <cstdint>

#include "internal/codec.h"

namespace zd::mpeg {

// The bits of a one-bit field at position n (0 = least significant) when the flag is set.
constexpr uint32_t flag(bool set, unsigned n) noexcept { return set ? (1u << n) : 0u; }

// The entries an array holds: the bound of a record's counted array.
template <class T, size_t N>
constexpr size_t capacity(const T (&)[N]) noexcept {
  return N;
}

// The length rule of the video stream descriptor (tag 0x02), which depends on MPEG_1_only_flag
// (bit 2 of byte 0): 1 when it is set, 3 when it is clear. An empty descriptor has no byte 0 to
// look at and is refused.
inline bool video_stream_length_fits(Reader payload) noexcept {
  if (payload.empty()) return false;
  return payload.size() == (bit(payload.peek(), 2) ? 1u : 3u);
}

// Copies what remains of the payload, at most the array's capacity, into the array; returns
// the number of bytes kept.
template <size_t N>
uint8_t take_rest(Reader& in, uint8_t (&bytes)[N]) noexcept {
  static_assert(N <= 255);
  const size_t kept = in.remaining() < N ? in.remaining() : N;
  in.copy(bytes, kept);
  return static_cast<uint8_t>(kept);
}

// A length byte, then that many bytes into the array; false (and nothing kept) when they are
// not all there or exceed the array.
template <size_t N>
bool take_counted(Reader& in, uint8_t& length, uint8_t (&bytes)[N]) noexcept {
  static_assert(N <= 255);
  const uint8_t n = in.u8();
  if (in.failed() || n > N || !in.copy(bytes, n)) return false;
  length = n;
  return true;
}

// A count or length above the array's capacity becomes the capacity, in the caller's record.
template <class T, size_t N>
void clamp_to_capacity(uint8_t& count, const T (&)[N]) noexcept {
  static_assert(N <= 255);
  if (count > N) count = static_cast<uint8_t>(N);
}

// A 32-bit identifier, then additional bytes to the end of the descriptor: the registration
// (format_identifier) and copyright (copyright_identifier) descriptors, whose records name the
// bytes i_additional_length and i_additional_info, and the ATSC private information descriptor
// (format_identifier, private data). At least four bytes; at most 251 additional bytes are kept,
// and a longer additional length is clamped to 251.
template <class R, uint32_t R::*kIdentifier, uint8_t R::*kLength = &R::i_additional_length,
          auto kBytes = &R::i_additional_info>
struct IdentifierAndBytes {
  using Record = R;
  static bool accepts(Reader payload) noexcept { return payload.size() >= 4; }
  static bool parse(Reader& in, Record& record) noexcept {
    record.*kIdentifier = in.u32();
    record.*kLength = take_rest(in, record.*kBytes);
    return !in.failed();
  }
  static void clamp(Record& record) noexcept { clamp_to_capacity(record.*kLength, record.*kBytes); }
  static int length(const Record& record) noexcept { return 4 + record.*kLength; }
  static void write(Writer& out, const Record& record) noexcept {
    out.put32(record.*kIdentifier);
    out.put_bytes(record.*kBytes, record.*kLength);
  }
};

// Two 14-bit values and a 4-bit one in exactly four bytes: the target background grid (sizes
// and pel aspect ratio) and video window (offsets and priority) descriptors. The generator
// masks only the 4-bit value; a 14-bit value wider than its field spills into its neighbours.
template <class R, uint16_t R::*kFirst, uint16_t R::*kSecond, uint8_t R::*kLow>
struct Fields14x14x4 {
  using Record = R;
  static bool accepts(Reader payload) noexcept { return payload.size() == 4; }
  static bool parse(Reader& in, Record& record) noexcept {
    const uint32_t packed = in.u32();
    record.*kFirst = static_cast<uint16_t>(bits(packed, 31, 18));
    record.*kSecond = static_cast<uint16_t>(bits(packed, 17, 4));
    record.*kLow = static_cast<uint8_t>(bits(packed, 3, 0));
    return !in.failed();
  }
  static int length(const Record&) noexcept { return 4; }
  static void write(Writer& out, const Record& record) noexcept {
    out.put32(uint32_t{record.*kFirst} << 18 | uint32_t{record.*kSecond} << 4 |
              (record.*kLow & 0x0Fu));
  }
};

// Fields of one width and nothing else, in the order given. Exactly as many bytes as the fields
// take.
template <class T>
T read_field(Reader& in) noexcept {
  if constexpr (sizeof(T) == 1)
    return in.u8();
  else
    return in.u16();
}
template <class R, class T, T R::*... kFields>
struct UniformFields {
  static_assert(sizeof(T) == 1 || sizeof(T) == 2, "fields of one or two bytes");
  using Record = R;
  static constexpr size_t kLength = sizeof(T) * sizeof...(kFields);
  static bool accepts(Reader payload) noexcept { return payload.size() == kLength; }
  static bool parse(Reader& in, Record& record) noexcept {
    ((record.*kFields = read_field<T>(in)), ...);
    return !in.failed();
  }
  static int length(const Record&) noexcept { return static_cast<int>(kLength); }
  static void write(Writer& out, const Record& record) noexcept {
    if constexpr (sizeof(T) == 1)
      (out.put8(record.*kFields), ...);
    else
      (out.put16(record.*kFields), ...);
  }
};

// One byte per field: the MPEG-4 audio (profile and level), MPEG-2 AAC audio (profile, channel
// configuration, additional information) and scrambling (scrambling_mode) descriptors.
template <class R, uint8_t R::*... kFields>
using ByteFields = UniformFields<R, uint8_t, kFields...>;
// Two bytes per field: the service move (new triplet) and service relocated (old triplet)
// descriptors.
template <class R, uint16_t R::*... kFields>
using WordFields = UniformFields<R, uint16_t, kFields...>;

// Every payload byte, 0 included, into one array with its length: the service identifier,
// transport stream and DSNG descriptors.
template <class R, uint8_t R::*kLength, auto kBytes>
struct AllBytes {
  using Record = R;
  static bool accepts(Reader) noexcept { return true; }
  static bool parse(Reader& in, Record& record) noexcept {
    record.*kLength = take_rest(in, record.*kBytes);
    return !in.failed();
  }
  static int length(const Record& record) noexcept {
    if (record.*kLength > sizeof(record.*kBytes)) return -1;
    return record.*kLength;
  }
  static void write(Writer& out, const Record& record) noexcept {
    out.put_bytes(record.*kBytes, record.*kLength);
  }
};

}  // namespace zd::mpeg
