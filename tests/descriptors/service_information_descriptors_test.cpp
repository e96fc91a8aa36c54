// The service information descriptors of ETSI EN 300 468 added beside the first codecs: service
// move (0x60), scrambling (0x65) and ECM repetition rate (0x78). Rows built from the layouts of
// the standard, through the shared codec suite.
#include <zederi9/zederi9.h>

#include "descriptors/codec_suite.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::codecs::DecodeRow;
using zdtest::codecs::GenerateRow;

struct ServiceMove {
  using Record = sectab_service_move_dr_t;
  static constexpr const char* kName = "ServiceMove";
  static constexpr uint8_t kTag = 0x60;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeServiceMoveDr;
  static constexpr auto generate = sectab_GenServiceMoveDr;
  static bool accepted(size_t length, uint8_t) { return length == 6; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"00 01 00 02 00", false, {}},
      {"00 01 00 02 00 03", true, {1, 2, 3}},
      {"FF FF 12 34 AB CD", true, {0xFFFF, 0x1234, 0xABCD}},
      {"00 01 00 02 00 03 00", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x233A, 0x1001, 0x4A5B}, "23 3A 10 01 4A 5B"},
      {{}, "00 00 00 00 00 00"},
  };
};

struct Scrambling {
  using Record = sectab_scrambling_dr_t;
  static constexpr const char* kName = "Scrambling";
  static constexpr uint8_t kTag = 0x65;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeScramblingDr;
  static constexpr auto generate = sectab_GenScramblingDr;
  static bool accepted(size_t length, uint8_t) { return length == 1; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"01", true, {0x01}},
      {"10", true, {0x10}},
      {"02 00", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x03}, "03"},
      {{0xFF}, "FF"},
  };
};

struct EcmRepetitionRate {
  using Record = sectab_ecm_repetition_rate_dr_t;
  static constexpr const char* kName = "EcmRepetitionRate";
  static constexpr uint8_t kTag = 0x78;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeEcmRepetitionRateDr;
  static constexpr auto generate = sectab_GenEcmRepetitionRateDr;
  static bool accepted(size_t length, uint8_t) { return length >= 4; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"0B 00 00", false, {}},
      {"0B 00 00 64", true, {0x0B00, 100}},
      {"18 63 01 F4 AA BB", true, {0x1863, 500, 2, {0xAA, 0xBB}}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x0100, 250}, "01 00 00 FA"},
      {{0x0100, 250, 1, {0x5A}}, "01 00 00 FA 5A"},
      {{0x0100, 250, 252}, nullptr},  // more private bytes than the record holds
  };
};

}  // namespace

namespace zdtest::codecs {
using ServiceInformationCodecs = ::testing::Types<ServiceMove, Scrambling, EcmRepetitionRate>;
INSTANTIATE_TYPED_TEST_SUITE_P(ServiceInformation, Codec, ServiceInformationCodecs, CodecName);
}  // namespace zdtest::codecs

namespace {

// 251 private bytes fill a descriptor: they decode and regenerate unchanged.
TEST(EcmRepetitionRate, FullDescriptorRoundTrips) {
  zdtest::Bytes bytes = {0x0B, 0x00, 0x00, 0x64};
  for (int i = 0; i < 251; ++i) bytes.push_back(static_cast<uint8_t>(i));
  zdtest::DescriptorPtr d = zdtest::descriptor(0x78, bytes);
  sectab_ecm_repetition_rate_dr_t* r = sectab_DecodeEcmRepetitionRateDr(d.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->i_private_data_length, 251);
  zdtest::DescriptorPtr again(sectab_GenEcmRepetitionRateDr(r, false));
  ASSERT_TRUE(again);
  EXPECT_EQ(zdtest::to_hex(zdtest::payload(again.get())), zdtest::to_hex(bytes));
}

}  // namespace
