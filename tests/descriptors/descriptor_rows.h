// What the row-table tests of the identifier, AAC, ATSC and SCTE 35 descriptors share: rows of
// payload -> the record's fields written out, small byte builders, and the behaviour the codec
// frame gives every decoder (null and other tags refused, the second decode cached).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/support.h"

namespace zdrows {

using zdtest::Bytes;
using zdtest::descriptor;
using zdtest::DescriptorPtr;
using zdtest::hex;
using zdtest::payload;
using zdtest::to_hex;

// payload -> the record's fields, written out; an empty expectation means refused.
struct Row {
  const char* name;
  Bytes payload;
  std::string expected;
};

template <class Record, class Describe>
void check_rows(uint8_t tag, Record* (*decode)(sectab_descriptor_t*), const std::vector<Row>& rows,
                Describe describe) {
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DescriptorPtr d = descriptor(tag, row.payload);
    ASSERT_TRUE(d);
    Record* r = decode(d.get());
    if (row.expected.empty()) {
      EXPECT_EQ(r, nullptr);
      EXPECT_EQ(d->p_decoded, nullptr);  // nothing stored: a later call checks again
      EXPECT_EQ(decode(d.get()), nullptr);
    } else {
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(d->p_decoded, r);
      EXPECT_EQ(describe(*r), row.expected);
    }
  }
}

inline std::string field(const char* name, unsigned value) {
  return std::string(name) + "=" + std::to_string(value);
}

inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

inline Bytes counting(size_t n, uint8_t first = 0) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
  return b;
}

// Whether every byte of an array from index `from` on is zero.
template <size_t N>
bool zero_from(const uint8_t (&bytes)[N], size_t from) {
  for (size_t i = from; i < N; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// A decoder, and a payload it accepts, for the behaviour the frame gives them all.
struct Codec {
  const char* name;
  uint8_t tag;
  Bytes valid;
  void* (*decode)(sectab_descriptor_t*);
};

inline void expect_null_and_other_tags_refused(const std::vector<Codec>& codecs) {
  for (const Codec& c : codecs) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.decode(nullptr), nullptr);
    DescriptorPtr other = descriptor(static_cast<uint8_t>(c.tag ^ 0x01), c.valid);
    EXPECT_EQ(c.decode(other.get()), nullptr);
    EXPECT_EQ(other->p_decoded, nullptr);
  }
}

inline void expect_second_decode_cached(const std::vector<Codec>& codecs) {
  for (const Codec& c : codecs) {
    SCOPED_TRACE(c.name);
    DescriptorPtr d = descriptor(c.tag, c.valid);
    void* first = c.decode(d.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(d->p_decoded, first);
    // Bytes that no length rule accepts: a decoder that looked again would refuse them.
    std::memset(d->p_data, 0xEE, d->i_length);
    d->i_length = 0;
    EXPECT_EQ(c.decode(d.get()), first);
  }
}

}  // namespace zdrows

// The two tests of the frame's common behaviour over a file's list of codecs.
#define ZD_CODEC_FRAME_TESTS(Suite, codecs)                            \
  TEST(Suite, NullAndOtherTagsAreRefusedAndLeaveTheDescriptorAlone) {  \
    zdrows::expect_null_and_other_tags_refused(codecs);                \
  }                                                                    \
  TEST(Suite, SecondDecodeReturnsTheCachedRecordWithoutReadingBytes) { \
    zdrows::expect_second_decode_cached(codecs);                       \
  }
