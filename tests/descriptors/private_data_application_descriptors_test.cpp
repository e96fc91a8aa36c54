// The private data specifier (0x5F) and application signalling (0x6F) descriptors, with the
// payloads the captures carry (the specifiers of a NIT and of EITs, the HbbTV application types
// of a PMT). Rows through the shared codec suite.
#include <zederi9/zederi9.h>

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
