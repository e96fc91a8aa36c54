// CRC-32/MPEG-2 (ISO/IEC 13818-1 annex A): polynomial 0x04C11DB7, most significant bit first,
// register preset to 0xFFFFFFFF, no reflection, no final inversion.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zd {

constexpr uint32_t kCrcPolynomial = 0x04C11DB7u;

constexpr std::array<uint32_t, 256> make_crc_table() noexcept {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ kCrcPolynomial : (r << 1);
    t[i] = r;
  }
  return t;
}

inline constexpr std::array<uint32_t, 256> kCrcTable = make_crc_table();

// The simple form, one table look-up per byte: the reference every faster form must equal.
constexpr uint32_t crc32_bytewise(const uint8_t* data, size_t size,
                                  uint32_t crc = 0xFFFFFFFFu) noexcept {
  for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ kCrcTable[(crc >> 24) ^ data[i]];
  return crc;
}

// The CRC used by the library: the fastest of the forms below that the CPU supports, chosen
// once, on the first call. Every form takes the running register, so a CRC can be computed
// piece by piece, and every form gives the result of crc32_bytewise on every input.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) noexcept;

// The portable form: sixteen bytes per step through sixteen constant tables.
uint32_t crc32_slicing(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) noexcept;

// Carry-less multiplication folding (x86-64 PCLMULQDQ). Where the CPU lacks it, the call is
// served by crc32_slicing, so it is safe everywhere.
bool crc32_clmul_supported() noexcept;
uint32_t crc32_clmul(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) noexcept;

}  // namespace zd
