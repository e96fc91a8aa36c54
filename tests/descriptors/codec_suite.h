// The behaviour every descriptor codec shares, as a typed test suite that each test file
// instantiates with its own codecs: decode rows (payload -> refused or exactly this record, then
// the same bytes generated again), generate rows (record -> exact bytes, then the record decoded
// back), the length rule over every length, null and other tags, the cached record and the
// duplicate copy, and the regeneration of every payload one bit away from an accepted row.
//
// A codec's traits:
//   using Record; kName; kTag; decode; generate;
//   kPrefix             hex bytes every payload of the codec starts with ("" or an extension tag)
//   accepted(n, fill)   the length rule: whether kPrefix followed by n bytes of `fill` decodes
//   kDecodeRows[], kGenerateRows[]
// Records are compared byte for byte, so rows name every field they expect and the decoder must
// leave the others zero.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/support.h"

namespace zdtest::codecs {

// A payload and what decoding it gives: refused, or exactly this record. Unless marked,
// generating the decoded record gives the payload back.
template <class R>
struct DecodeRow {
  const char* payload;
  bool accepted;
  R expected;
  bool regenerates = true;  // false where the generator writes reserved bits as the layout says
};

// A record and the payload it generates (null: the generator refuses it). Unless marked,
// decoding the payload gives the record back.
template <class R>
struct GenerateRow {
  R record;
  const char* payload;
  bool round_trips = true;  // false where a value is masked or not carried
};

template <class R>
::testing::AssertionResult same_record(const R& actual, const R& expected) {
  const auto* a = reinterpret_cast<const uint8_t*>(&actual);
  const auto* e = reinterpret_cast<const uint8_t*>(&expected);
  if (std::memcmp(a, e, sizeof(R)) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "records differ\n  actual:   " << to_hex(a, sizeof(R))
                                       << "\n  expected: " << to_hex(e, sizeof(R));
}

template <class R>
R copy_of(const R& record) {
  R copy;
  std::memcpy(&copy, &record, sizeof(R));
  return copy;
}

struct CodecName {
  template <class C>
  static std::string GetName(int) {
    return C::kName;
  }
};

template <class C>
class Codec : public ::testing::Test {
 protected:
  using Record = typename C::Record;
  // The first accepted decode row: a valid payload for this codec.
  static const DecodeRow<Record>& valid_row() {
    for (const auto& row : C::kDecodeRows)
      if (row.accepted) return row;
    return C::kDecodeRows[0];
  }
};
TYPED_TEST_SUITE_P(Codec);

TYPED_TEST_P(Codec, DecodesOrRefusesEachPayload) {
  using C = TypeParam;
  for (const auto& row : C::kDecodeRows) {
    SCOPED_TRACE(std::string("payload ") + row.payload);
    const Bytes bytes = hex(row.payload);
    DescriptorPtr d = descriptor(C::kTag, bytes);
    ASSERT_TRUE(d);
    auto* record = C::decode(d.get());
    if (!row.accepted) {
      EXPECT_EQ(record, nullptr);
      EXPECT_EQ(d->p_decoded, nullptr);
      EXPECT_EQ(C::decode(d.get()), nullptr);  // nothing stored: a later call checks again
      continue;
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(d->p_decoded, record);
    EXPECT_TRUE(same_record(*record, row.expected));
    if (!row.regenerates) continue;
    DescriptorPtr again(C::generate(record, false));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->i_tag, C::kTag);
    EXPECT_EQ(to_hex(payload(again.get())), to_hex(bytes));
  }
}

TYPED_TEST_P(Codec, GeneratesEachRecord) {
  using C = TypeParam;
  for (const auto& row : C::kGenerateRows) {
    SCOPED_TRACE(std::string("payload ") + (row.payload ? row.payload : "(refused)"));
    auto record = copy_of(row.record);
    DescriptorPtr d(C::generate(&record, false));
    if (row.payload == nullptr) {  // refused
      EXPECT_FALSE(d);
      continue;
    }
    ASSERT_TRUE(d);
    EXPECT_EQ(d->i_tag, C::kTag);
    EXPECT_EQ(to_hex(payload(d.get())), to_hex(hex(row.payload)));
    EXPECT_EQ(d->p_decoded, nullptr);
    EXPECT_TRUE(same_record(record, row.record)) << "the generator changed the caller's record";
    if (!row.round_trips) continue;
    auto* decoded = C::decode(d.get());
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(same_record(*decoded, row.record));
  }
}

// Every length a descriptor can have, with the bytes after the prefix all clear and all set:
// exactly the lengths of the codec's rule decode. The payload is allocated to its exact length,
// so a read past it shows under AddressSanitizer.
TYPED_TEST_P(Codec, AcceptsExactlyTheLengthsOfItsRule) {
  using C = TypeParam;
  const Bytes prefix = hex(C::kPrefix);
  for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
    for (size_t length = 0; length + prefix.size() <= 255; ++length) {
      Bytes bytes = prefix;
      bytes.resize(prefix.size() + length, fill);
      DescriptorPtr d = descriptor(C::kTag, bytes);
      ASSERT_TRUE(d);
      EXPECT_EQ(C::decode(d.get()) != nullptr, C::accepted(length, fill))
          << "length " << length << " after the prefix, bytes " << int{fill};
    }
  }
}

TYPED_TEST_P(Codec, NullAndOtherTagsGiveNull) {
  using C = TypeParam;
  EXPECT_EQ(C::decode(nullptr), nullptr);
  EXPECT_EQ(C::generate(nullptr, true), nullptr);
  DescriptorPtr d = descriptor(static_cast<uint8_t>(C::kTag ^ 0x01), this->valid_row().payload);
  EXPECT_EQ(C::decode(d.get()), nullptr);
  EXPECT_EQ(d->p_decoded, nullptr);
}

// The second decode returns the cached record without reading a byte: with the payload cut to
// its prefix (an extension tag, which the codec checks before its cache), a decoder that looked
// again would refuse the descriptor.
TYPED_TEST_P(Codec, SecondDecodeReturnsTheCachedRecordWithoutReading) {
  using C = TypeParam;
  DescriptorPtr d = descriptor(C::kTag, this->valid_row().payload);
  auto* first = C::decode(d.get());
  ASSERT_NE(first, nullptr);
  uint8_t* data = d->p_data;
  const uint8_t length = d->i_length;
  Bytes prefix = hex(C::kPrefix);
  d->p_data = prefix.empty() ? nullptr : prefix.data();
  d->i_length = static_cast<uint8_t>(prefix.size());
  EXPECT_EQ(C::decode(d.get()), first);
  EXPECT_TRUE(same_record(*first, this->valid_row().expected));
  d->p_data = data;
  d->i_length = length;
}

TYPED_TEST_P(Codec, DuplicateAttachesASeparateCopy) {
  using C = TypeParam;
  const auto& original = C::kGenerateRows[0].record;
  auto record = copy_of(original);
  DescriptorPtr d(C::generate(&record, true));
  ASSERT_TRUE(d);
  ASSERT_NE(d->p_decoded, nullptr);
  EXPECT_NE(d->p_decoded, static_cast<void*>(&record));
  EXPECT_EQ(C::decode(d.get()), d->p_decoded);
  std::memset(&record, 0xA5, sizeof record);  // the copy does not follow the caller's record
  EXPECT_TRUE(same_record(*C::decode(d.get()), original));
}

// Every payload one bit away from an accepted row (the prefix kept): whatever decodes generates
// again, and the generated bytes decode to the same record. The payload is allocated to its
// exact length, so a read past it shows under AddressSanitizer.
TYPED_TEST_P(Codec, EveryDecodedRecordRegeneratesAlike) {
  using C = TypeParam;
  const size_t prefix = hex(C::kPrefix).size();
  for (const auto& row : C::kDecodeRows) {
    if (!row.accepted) continue;
    const Bytes original = hex(row.payload);
    for (size_t at = prefix; at < original.size(); ++at) {
      for (unsigned b = 0; b < 8; ++b) {
        Bytes bytes = original;
        bytes[at] = static_cast<uint8_t>(bytes[at] ^ (1u << b));
        DescriptorPtr d = descriptor(C::kTag, bytes);
        auto* record = C::decode(d.get());
        if (record == nullptr) continue;
        SCOPED_TRACE("payload " + to_hex(bytes));
        DescriptorPtr again(C::generate(record, false));
        ASSERT_TRUE(again);
        auto* decoded = C::decode(again.get());
        ASSERT_NE(decoded, nullptr);
        EXPECT_TRUE(same_record(*decoded, *record));
      }
    }
  }
}

REGISTER_TYPED_TEST_SUITE_P(Codec, DecodesOrRefusesEachPayload, GeneratesEachRecord,
                            AcceptsExactlyTheLengthsOfItsRule, NullAndOtherTagsGiveNull,
                            SecondDecodeReturnsTheCachedRecordWithoutReading,
                            DuplicateAttachesASeparateCopy, EveryDecodedRecordRegeneratesAlike);

}  // namespace zdtest::codecs
