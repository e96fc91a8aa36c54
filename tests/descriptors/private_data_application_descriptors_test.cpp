// The private data specifier (0x5F) and application signalling (0x6F) descriptors, with the
// payloads the captures carry (the specifiers of a NIT and of EITs, the HbbTV application types
// of a PMT). Rows through the shared codec suite.
#include <zederi9/zederi9.h>

#include <iterator>

#include "descriptors/codec_suite.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::codecs::DecodeRow;
using zdtest::codecs::GenerateRow;

struct PrivateDataSpecifier {
  using Record = sectab_private_data_specifier_dr_t;
  static constexpr const char* kName = "PrivateDataSpecifier";
  static constexpr uint8_t kTag = 0x5F;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodePrivateDataSpecifierDr;
  static constexpr auto generate = sectab_GenPrivateDataSpecifierDr;
  static bool accepted(size_t length, uint8_t) { return length == 4; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"00 00 00", false, {}},
      {"00 00 00 C0", true, {0xC0}},    // dvb-eit-present-following.ts
      {"00 00 32 00", true, {0x3200}},  // dvb-nit-lcn.ts
      {"00 00 32 01", true, {0x3201}},  // dvb-nit-lcn.ts
      {"00 00 00 28 00", false, {}},
      {"FF FF FF FF", true, {0xFFFFFFFF}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x28}, "00 00 00 28"},
      {{0x233A}, "00 00 23 3A"},
      {{}, "00 00 00 00"},
  };
};

struct ApplicationSignalling {
  using Record = sectab_application_signalling_dr_t;
  static constexpr const char* kName = "ApplicationSignalling";
  static constexpr uint8_t kTag = 0x6F;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeApplicationSignallingDr;
  static constexpr auto generate = sectab_GenApplicationSignallingDr;
  static bool accepted(size_t length, uint8_t) { return length % 3 == 0; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"00 01", false, {}},
      {"00 01 E0", true, {1, {{1, 0}}}},  // dvb-small-multiplex.ts
      {"00 01 E1", true, {1, {{1, 1}}}},  // dvb-small-multiplex.ts
      {"00 10 E1 00 01 E0", true, {2, {{0x10, 1}, {1, 0}}}},
      {"00 10 E1 00", false, {}},
      // The bit above application_type and the reserved bits are not part of the record.
      {"80 10 1F", true, {1, {{0x10, 31}}}, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{2, {{0x10, 1}, {1, 0}}}, "00 10 E1 00 01 E0"},
      {{}, ""},
      {{1, {{0x7FFF, 31}, {5, 5}}}, "7F FF FF", false},  // entries past the count: not written
      {{86}, nullptr},
  };
};

}  // namespace

namespace zdtest::codecs {
using PrivateDataApplicationCodecs = ::testing::Types<PrivateDataSpecifier, ApplicationSignalling>;
INSTANTIATE_TYPED_TEST_SUITE_P(PrivateDataApplication, Codec, PrivateDataApplicationCodecs,
                               CodecName);
}  // namespace zdtest::codecs

namespace {

// 85 entries fill a descriptor: they decode and regenerate unchanged.
TEST(ApplicationSignalling, EightyFiveEntriesRoundTrip) {
  zdtest::Bytes bytes;
  for (int i = 0; i < 85; ++i) {
    bytes.push_back(0x00);
    bytes.push_back(static_cast<uint8_t>(i));
    bytes.push_back(static_cast<uint8_t>(0xE0 | (i & 0x1F)));
  }
  zdtest::DescriptorPtr d = zdtest::descriptor(0x6F, bytes);
  sectab_application_signalling_dr_t* r = sectab_DecodeApplicationSignallingDr(d.get());
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->i_entries_number, 85);
  EXPECT_EQ(r->p_entries[84].i_application_type, 84);
  EXPECT_EQ(r->p_entries[84].i_ait_version_number, 84 & 0x1F);
  zdtest::DescriptorPtr again(sectab_GenApplicationSignallingDr(r, false));
  ASSERT_TRUE(again);
  EXPECT_EQ(zdtest::to_hex(zdtest::payload(again.get())), zdtest::to_hex(bytes));
}

}  // namespace

namespace {

// The specifier in force at each position of a loop: none before the first specifier, then the
// value of the last well-formed one before the position; a specifier does not govern itself,
// and one of another length specifies nothing.
TEST(PrivateDataSpecifierOf, TheLastSpecifierBeforeThePositionIsInForce) {
  const uint8_t eicta[] = {0x00, 0x00, 0x00, 0x28};
  const uint8_t nordig[] = {0x00, 0x00, 0x00, 0x29};
  const uint8_t short_one[] = {0x00, 0x00, 0x2A};
  const uint8_t lcn[] = {0x00, 0x01, 0xFC, 0x01};
  sectab_descriptor_t* loop = sectab_NewDescriptor(0x83, 4, lcn);               // 0
  loop = sectab_AddDescriptor(loop, sectab_NewDescriptor(0x5F, 4, eicta));      // 1
  loop = sectab_AddDescriptor(loop, sectab_NewDescriptor(0x83, 4, lcn));        // 2
  loop = sectab_AddDescriptor(loop, sectab_NewDescriptor(0x5F, 3, short_one));  // 3
  loop = sectab_AddDescriptor(loop, sectab_NewDescriptor(0x87, 4, lcn));        // 4
  loop = sectab_AddDescriptor(loop, sectab_NewDescriptor(0x5F, 4, nordig));     // 5
  loop = sectab_AddDescriptor(loop, sectab_NewDescriptor(0x87, 4, lcn));        // 6
  zdtest::DescriptorPtr owner(loop);
  const uint32_t expected[] = {0, 0, 0x28, 0x28, 0x28, 0x28, 0x29};
  size_t i = 0;
  for (const sectab_descriptor_t* d = loop; d != nullptr; d = d->p_next, ++i)
    EXPECT_EQ(sectab_PrivateDataSpecifierOf(loop, d), expected[i]) << "position " << i;
  EXPECT_EQ(i, std::size(expected));
  EXPECT_EQ(sectab_PrivateDataSpecifierOf(loop, nullptr), 0x29u);  // after the whole loop
  EXPECT_EQ(loop->p_decoded, nullptr);                             // nothing decoded
  EXPECT_EQ(loop->p_next->p_decoded, nullptr);
}

TEST(PrivateDataSpecifierOf, NoLoopOrAPositionOutsideItGivesNone) {
  const uint8_t eicta[] = {0x00, 0x00, 0x00, 0x28};
  zdtest::DescriptorPtr loop(sectab_NewDescriptor(0x5F, 4, eicta));
  zdtest::DescriptorPtr elsewhere(sectab_NewDescriptor(0x83, 0, nullptr));
  EXPECT_EQ(sectab_PrivateDataSpecifierOf(nullptr, nullptr), 0u);
  EXPECT_EQ(sectab_PrivateDataSpecifierOf(nullptr, elsewhere.get()), 0u);
  EXPECT_EQ(sectab_PrivateDataSpecifierOf(loop.get(), elsewhere.get()), 0u);
  EXPECT_EQ(sectab_PrivateDataSpecifierOf(loop.get(), nullptr), 0x28u);
}

}  // namespace
