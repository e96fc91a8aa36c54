// The CRC-32/MPEG-2 forms: each must equal the byte-table form and a bit-by-bit computation on
// every length, alignment and starting register.
#include "internal/crc32.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>

#include "support/support.h"

namespace {

using zdtest::Bytes;

// The reference is constexpr: its check value holds at compile time.
constexpr uint8_t kCheck[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
// kCheck is an array of nine characters without a terminating zero, so sizeof gives exactly the
// message length.
static_assert(zd::crc32_bytewise(kCheck, sizeof kCheck) == 0x0376E6E7u);

// The forms share one signature so the suite can call them through a pointer. Default arguments do
// not survive that, so the starting register is always passed explicitly.
struct CrcFormRow {
  const char* name;
  uint32_t (*form)(const uint8_t*, size_t, uint32_t) noexcept;
};

// GoogleTest finds this by argument lookup and prints the name; otherwise it would dump the row's
// raw bytes.
void PrintTo(const CrcFormRow& row, std::ostream* os) { *os << row.name; }

// The suite is instantiated over this array, so a new form needs only a row. Names become part of
// the test names and must be unique.
const CrcFormRow kForms[] = {
    {"Chosen", zd::crc32},
    {"Slicing", zd::crc32_slicing},
    {"Clmul", zd::crc32_clmul},
};

// The standard fixes the output of mt19937, so a seed gives the same bytes on every run and a
// failing length can be reproduced.
Bytes random_bytes(size_t size, uint32_t seed) {
  std::mt19937 gen(seed);
  Bytes b(size);
  for (auto& v : b) v = static_cast<uint8_t>(gen());
  return b;
}

// Bit by bit from any starting register: the register adds into the first four bytes of the
// message, so (for at least four bytes) the register I over M is the preset register over M
// with its first four bytes XORed with I ^ 0xFFFFFFFF.
uint32_t bitwise_from(const uint8_t* data, size_t size, uint32_t crc) {
  // Works on a copy because the next loop changes the message. The size must be at least 4, which
  // the caller checks.
  Bytes m(data, data + size);
  uint32_t delta = crc ^ 0xFFFFFFFFu;
  // The register's highest byte goes into the first message byte. Starting from 0x80000000, delta
  // is 0x7FFFFFFF, so m[0] is XORed with 0x7F and the next three bytes with 0xFF.
  for (size_t i = 0; i < 4; ++i) m[i] ^= static_cast<uint8_t>(delta >> (24 - 8 * i));
  return zdtest::crc32_bitwise(m.data(), m.size());
}

class CrcForm : public ::testing::TestWithParam<CrcFormRow> {
 protected:
  uint32_t run(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu) const {
    return GetParam().form(data, size, crc);
  }
};

TEST_P(CrcForm, EqualsBothReferencesOnEveryShortLength) {
  Bytes data = random_bytes(300, 1);
  // Starts at 0, the empty message, and runs through 300, so a form that works in blocks meets
  // every leftover length.
  for (size_t n = 0; n <= data.size(); ++n) {
    uint32_t bitwise = zdtest::crc32_bitwise(data.data(), n);
    ASSERT_EQ(zd::crc32_bytewise(data.data(), n), bitwise) << "length " << n;
    ASSERT_EQ(run(data.data(), n), bitwise) << "length " << n;
  }
}

TEST_P(CrcForm, EqualsBothReferencesOnLargeSizesAtEveryAlignment) {
  for (size_t size : {size_t{1024}, size_t{4096}, size_t{4096 + 63}, size_t{65536 + 5}}) {
    // The 16 extra bytes keep data + align inside the buffer for offsets up to 15.
    Bytes buffer = random_bytes(size + 16, static_cast<uint32_t>(size));
    for (size_t align = 0; align < 16; ++align) {
      const uint8_t* data = buffer.data() + align;
      uint32_t bitwise = zdtest::crc32_bitwise(data, size);
      ASSERT_EQ(zd::crc32_bytewise(data, size), bitwise) << size << " at +" << align;
      ASSERT_EQ(run(data, size), bitwise) << size << " at +" << align;
    }
  }
}

TEST_P(CrcForm, TakesAnyStartingRegister) {
  Bytes buffer = random_bytes(4096 + 16, 7);
  std::mt19937 gen(8);
  for (size_t size : {size_t{0}, size_t{1}, size_t{3}, size_t{4}, size_t{15}, size_t{64},
                      size_t{188}, size_t{1000}, size_t{4096}}) {
    for (size_t align = 0; align < 16; ++align) {
      const uint8_t* data = buffer.data() + align;
      for (uint32_t start :
           {0u, 0xFFFFFFFFu, 0x80000000u, 0x00000001u, static_cast<uint32_t>(gen())}) {
        uint32_t reference = zd::crc32_bytewise(data, size, start);
        // Below four bytes the register cannot be folded into the message, so those sizes are
        // compared with the byte-table form alone.
        if (size >= 4) {
          ASSERT_EQ(bitwise_from(data, size, start), reference);
        }
        ASSERT_EQ(run(data, size, start), reference)
            << size << " at +" << align << " from 0x" << std::hex << start;
      }
    }
  }
}

TEST_P(CrcForm, PiecesChainThroughTheRegister) {
  Bytes data = random_bytes(4096, 9);
  uint32_t whole = zd::crc32_bytewise(data.data(), data.size());
  for (size_t cut : {size_t{0}, size_t{1}, size_t{17}, size_t{63}, size_t{64}, size_t{184},
                     size_t{2049}, size_t{4095}, size_t{4096}}) {
    // The register returned for the head is the starting register for the tail. Cuts at 0 and 4096
    // leave one piece empty, and an empty piece must hand its register back unchanged.
    uint32_t head = run(data.data(), cut);
    ASSERT_EQ(run(data.data() + cut, data.size() - cut, head), whole) << "cut at " << cut;
  }
}

TEST_P(CrcForm, GivesTheCheckValue) { EXPECT_EQ(run(kCheck, sizeof kCheck), 0x0376E6E7u); }

TEST_P(CrcForm, SectionWithItsCrcAppendedGivesZero) {
  // A section adds 12 bytes to its payload, so these sizes include whole sections of 1024 and 4096
  // bytes.
  for (size_t payload : {size_t{0}, size_t{176}, size_t{1012}, size_t{4084}}) {
    zdtest::SectionSpec spec;
    spec.table_id = 0x4E;
    spec.payload = random_bytes(payload, static_cast<uint32_t>(payload) + 100);
    Bytes section = zdtest::build_section(spec);
    for (size_t align = 0; align < 16; ++align) {
      Bytes shifted(align, 0);
      shifted.insert(shifted.end(), section.begin(), section.end());
      const uint8_t* at = shifted.data() + align;
      EXPECT_EQ(run(at, section.size()), 0u) << section.size() << " at +" << align;
    }
    // A CRC detects every single-bit change, so one flipped bit must give a non-zero result. This
    // catches a form that returns 0 for everything.
    section[section.size() / 2] ^= 0x10;
    EXPECT_NE(run(section.data(), section.size()), 0u) << section.size();
  }
}

// The form's name replaces the index in the test name, as in
// Crc/CrcForm.GivesTheCheckValue/Slicing.
INSTANTIATE_TEST_SUITE_P(Crc, CrcForm, ::testing::ValuesIn(kForms),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
