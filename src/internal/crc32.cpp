// CRC-32/MPEG-2 (ISO/IEC 13818-1 annex A) in its fast forms.
//
// Every received section that carries a CRC_32 is checked before anything else looks at it, so
// the CRC runs over nearly every byte of the receive path. The byte-table form in crc32.h is the
// reference; the forms here give its result on every input, faster:
// - slicing: sixteen bytes per step through sixteen constant tables, portable C++;
// - folding: carry-less multiplication (PCLMULQDQ) folds 64 bytes per step into four 128-bit
//   accumulators, on x86-64 CPUs that have it. The code is compiled for that instruction set
//   through function target attributes, so the library itself needs no special build flags;
//   it is only called once the CPU has been seen to support it.
#include "internal/crc32.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZD_CRC_HAS_CLMUL 1
#include <immintrin.h>
#else
#define ZD_CRC_HAS_CLMUL 0
#endif

namespace {

// kSliceTables[k][v]: the register after byte v followed by k zero bytes, from a zero register.
// Row 0 is the byte table itself.
constexpr size_t kSlice = 16;
using SliceTables = std::array<std::array<uint32_t, 256>, kSlice>;

constexpr SliceTables make_slice_tables() noexcept {
  SliceTables t{};
  t[0] = zd::kCrcTable;
  for (size_t k = 1; k < kSlice; ++k) {
    for (size_t v = 0; v < 256; ++v) {
      uint32_t r = t[k - 1][v];
      t[k][v] = (r << 8) ^ zd::kCrcTable[r >> 24];
    }
  }
  return t;
}

constexpr SliceTables kSliceTables = make_slice_tables();

using CrcForm = uint32_t (*)(const uint8_t*, size_t, uint32_t) noexcept;

#if ZD_CRC_HAS_CLMUL

// x^n mod P, P the generator polynomial with its x^32 term: the folding constants.
constexpr uint32_t x_pow_mod(unsigned n) noexcept {
  uint64_t r = 1;
  for (unsigned i = 0; i < n; ++i) {
    r <<= 1;
    if (r >> 32) r ^= (uint64_t{1} << 32) | zd::kCrcPolynomial;
  }
  return static_cast<uint32_t>(r);
}

#define ZD_CLMUL_TARGET __attribute__((target("pclmul,ssse3")))

// A 128-bit accumulator X = H.x^64 + L moved n bits further down the message is congruent,
// modulo P, to H.(x^(n+64) mod P) + L.(x^n mod P): two 64x32-bit carry-less products whose sum
// fits in 96 bits. The two constants sit in the high and low halves of the key. No reflection:
// the stream's first bit is the highest power, and the product of two polynomials is exactly
// the product of their bit patterns.
template <unsigned n>
ZD_CLMUL_TARGET inline __m128i fold_key() noexcept {
  constexpr uint32_t high = x_pow_mod(n + 64);
  constexpr uint32_t low = x_pow_mod(n);
  return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
}

ZD_CLMUL_TARGET inline __m128i fold(__m128i x, __m128i key) noexcept {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, key, 0x11), _mm_clmulepi64_si128(x, key, 0x00));
}

// Sixteen stream bytes as a polynomial of degree below 128: the first byte's top bit is x^127.
ZD_CLMUL_TARGET inline __m128i byte_order() noexcept {
  return _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}

ZD_CLMUL_TARGET inline __m128i load_block(const uint8_t* p, __m128i order) noexcept {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), order);
}

constexpr size_t kLanes = 4;
constexpr size_t kBlock = 16;
constexpr size_t kStride = kLanes * kBlock;

// The register after the message M, from register I, is (I.x^(8n) + M.x^32) mod P: the
// register adds into the first four bytes. Whole blocks are folded down to one 128-bit value
// congruent to them; its 16 bytes, run through a table form from a zero register, give the
// register after those blocks, and the last bytes of the message follow in the table form.
ZD_CLMUL_TARGET uint32_t crc32_fold(const uint8_t* data, size_t size, uint32_t crc) noexcept {
  if (size < kStride) return zd::crc32_slicing(data, size, crc);
  const __m128i order = byte_order();
  __m128i lane[kLanes];
  for (size_t i = 0; i < kLanes; ++i) lane[i] = load_block(data + i * kBlock, order);
  lane[0] = _mm_xor_si128(lane[0], _mm_set_epi32(static_cast<int>(crc), 0, 0, 0));
  const uint8_t* p = data + kStride;
  size_t left = size - kStride;

  const __m128i stride_key = fold_key<8 * kStride>();
  for (; left >= kStride; p += kStride, left -= kStride) {
    for (size_t i = 0; i < kLanes; ++i)
      lane[i] = _mm_xor_si128(fold(lane[i], stride_key), load_block(p + i * kBlock, order));
  }

  const __m128i block_key = fold_key<8 * kBlock>();
  __m128i x = lane[0];
  for (size_t i = 1; i < kLanes; ++i) x = _mm_xor_si128(fold(x, block_key), lane[i]);
  for (; left >= kBlock; p += kBlock, left -= kBlock)
    x = _mm_xor_si128(fold(x, block_key), load_block(p, order));

  uint8_t folded[kBlock];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(folded), _mm_shuffle_epi8(x, order));
  crc = zd::crc32_slicing(folded, kBlock, 0);
  return zd::crc32_slicing(p, left, crc);
}

#undef ZD_CLMUL_TARGET

bool cpu_has_clmul() noexcept {
  __builtin_cpu_init();
  return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
}

CrcForm choose_form() noexcept { return cpu_has_clmul() ? crc32_fold : zd::crc32_slicing; }

#else

CrcForm choose_form() noexcept { return zd::crc32_slicing; }

#endif

// The one piece of state: the form chosen on first use. C++ initialises a function-local
// static exactly once, even when several threads make the first call together, and it never
// changes afterwards.
CrcForm chosen_form() noexcept {
  static const CrcForm form = choose_form();
  return form;
}

}  // namespace

uint32_t zd::crc32_slicing(const uint8_t* data, size_t size, uint32_t crc) noexcept {
  const auto& t = kSliceTables;
  for (; size >= kSlice; data += kSlice, size -= kSlice) {
    uint32_t w =
        crc ^ (static_cast<uint32_t>(data[0]) << 24 | static_cast<uint32_t>(data[1]) << 16 |
               static_cast<uint32_t>(data[2]) << 8 | static_cast<uint32_t>(data[3]));
    crc = t[15][w >> 24] ^ t[14][(w >> 16) & 0xFF] ^ t[13][(w >> 8) & 0xFF] ^ t[12][w & 0xFF] ^
          t[11][data[4]] ^ t[10][data[5]] ^ t[9][data[6]] ^ t[8][data[7]] ^ t[7][data[8]] ^
          t[6][data[9]] ^ t[5][data[10]] ^ t[4][data[11]] ^ t[3][data[12]] ^ t[2][data[13]] ^
          t[1][data[14]] ^ t[0][data[15]];
  }
  return crc32_bytewise(data, size, crc);
}

bool zd::crc32_clmul_supported() noexcept {
#if ZD_CRC_HAS_CLMUL
  return chosen_form() == crc32_fold;
#else
  return false;
#endif
}

uint32_t zd::crc32_clmul(const uint8_t* data, size_t size, uint32_t crc) noexcept {
#if ZD_CRC_HAS_CLMUL
  if (crc32_clmul_supported()) return crc32_fold(data, size, crc);
#endif
  return crc32_slicing(data, size, crc);
}

uint32_t zd::crc32(const uint8_t* data, size_t size, uint32_t crc) noexcept {
  return chosen_form()(data, size, crc);
}
