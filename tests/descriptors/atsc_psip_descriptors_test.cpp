// The ATSC A/65 descriptors added beside the first ones: content advisory (0x87 in an ATSC
// stream). Rows built from the layouts of the standard, through the shared codec suite.
#include <zederi9/zederi9.h>

#include "descriptors/codec_suite.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::codecs::DecodeRow;
using zdtest::codecs::GenerateRow;

struct ContentAdvisory {
  using Record = sectab_content_advisory_dr_t;
  static constexpr const char* kName = "ContentAdvisory";
  static constexpr uint8_t kTag = 0x87;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeContentAdvisoryDr;
  static constexpr auto generate = sectab_GenContentAdvisoryDr;
  // A zero count byte alone; 0xFF counts 63 regions of 255 dimensions, past any
  // payload.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0 && length == 1; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"C0", true, {}},
      {"C1 01 02 00 F3 01 F4 00", true, {1, {{1, 2, 0, 0}}, 2, {{0, 3}, {1, 4}}}},
      {"C1 05 01 01 F2 0A 01 65 6E 67 01 00 00 02 54 56",
       true,
       {1,
        {{5, 1, 10, 0}},
        1,
        {{1, 2}},
        {0x01, 0x65, 0x6E, 0x67, 0x01, 0x00, 0x00, 0x02, 0x54, 0x56}}},
      {"C2 01 00 00 02 01 07 F1 00", true, {2, {{1, 0, 0, 0}, {2, 1, 0, 0}}, 1, {{7, 1}}}},
      {"C1 01", false, {}},           // region cut
      {"C1 01 01 00", false, {}},     // dimension cut
      {"C1 01 00 03 AA", false, {}},  // description cut
      {"C0 00", false, {}},           // a byte after the counted regions
      // The reserved bits are not part of the record; they are written as 1.
      {"01 01 01 00 03 00", true, {1, {{1, 1, 0, 0}}, 1, {{0, 3}}}, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, {{3, 1, 0, 0}}, 1, {{4, 9}}}, "C1 03 01 04 F9 00"},
      {{}, "C0"},
      {{64}, nullptr},                    // more regions than the count holds
      {{0, {}, 126}, nullptr},            // more dimensions than the record holds
      {{1, {{1, 1, 0, 0}}, 0}, nullptr},  // the regions' dimensions do not add up
      {{1, {{1, 0, 10, 245}}}, nullptr},  // a description past i_description_bytes
      // rating_value keeps its four bits.
      {{1, {{1, 1, 0, 0}}, 1, {{2, 0x1F}}}, "C1 01 01 02 FF 00", false},
  };
};

}  // namespace

namespace zdtest::codecs {
using AtscPsipCodecs = ::testing::Types<ContentAdvisory>;
INSTANTIATE_TYPED_TEST_SUITE_P(AtscPsip, Codec, AtscPsipCodecs, CodecName);
}  // namespace zdtest::codecs
