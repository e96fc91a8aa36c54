// The private descriptors of the European receiver specifications under their
// private_data_specifier: the logical channel descriptor of version 2 (0x87 under EICTA/EACEM
// and NorDig) and the HD simulcast logical channel descriptor (0x88 under EICTA/EACEM). Rows
// built from the layouts, through the shared codec suite.
#include <zederi9/zederi9.h>

#include "descriptors/codec_suite.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::codecs::DecodeRow;
using zdtest::codecs::GenerateRow;

struct LogicalChannelV2 {
  using Record = sectab_logical_channel_v2_dr_t;
  static constexpr const char* kName = "LogicalChannelV2";
  static constexpr uint8_t kTag = 0x87;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeLogicalChannelV2Dr;
  static constexpr auto generate = sectab_GenLogicalChannelV2Dr;
  // Zero bytes are lists of six bytes without name or channels; 0xFF names run past the end.
  static bool accepted(size_t length, uint8_t fill) {
    return length == 0 || (fill == 0 && length % 6 == 0);
  }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"01 00 44 45 55 04 00 01 FC 0A",
       true,
       {1, {{1, 0, 0, {'D', 'E', 'U'}, 1}}, 1, {{1, true, 10}}}},
      {"02 03 41 42 43 44 4E 4B 08 00 01 FC 01 00 02 7C 02",
       true,
       {1, {{2, 3, 0, {'D', 'N', 'K'}, 2}}, 2, {{1, true, 1}, {2, false, 2}}, {'A', 'B', 'C'}}},
      {"01 01 58 46 49 4E 04 00 05 FC 05 02 00 53 57 45 00",
       true,
       {2,
        {{1, 1, 0, {'F', 'I', 'N'}, 1}, {2, 0, 1, {'S', 'W', 'E'}, 0}},
        1,
        {{5, true, 5}},
        {'X'}}},
      {"01 00 44 45 55 03 00 01 FC", false, {}},  // descriptor_length not a multiple of 4
      {"01 00 44 45 55 04 00 01", false, {}},     // channels cut
      {"01 05 41", false, {}},                    // name past the end
      {"01 00 44 45", false, {}},                 // list cut
      // The reserved bits are not part of the record; they are written as 1.
      {"01 00 44 45 55 04 00 01 80 0A",
       true,
       {1, {{1, 0, 0, {'D', 'E', 'U'}, 1}}, 1, {{1, true, 10}}},
       false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, {{7, 0, 0, {'G', 'B', 'R'}, 1}}, 1, {{0x1234, false, 0x3FF}}},
       "07 00 47 42 52 04 12 34 7F FF"},
      {{}, ""},
      {{43}, nullptr},                        // more lists than the record holds
      {{0, {}, 64}, nullptr},                 // more channels than the record holds
      {{1, {{1, 0, 0, {}, 1}}, 0}, nullptr},  // the lists' channels do not add up
      {{1, {{1, 10, 245, {}, 0}}}, nullptr},  // a name past i_name_bytes
      // The channel number keeps its ten bits.
      {{1, {{1, 0, 0, {'A', 'A', 'A'}, 1}}, 1, {{1, true, 0x400}}},
       "01 00 41 41 41 04 00 01 FC 00",
       false},
  };
};

struct HdSimulcastLogicalChannel {
  using Record = sectab_hd_simulcast_lcn_dr_t;
  static constexpr const char* kName = "HdSimulcastLogicalChannel";
  static constexpr uint8_t kTag = 0x88;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeHdSimulcastLcnDr;
  static constexpr auto generate = sectab_GenHdSimulcastLcnDr;
  static bool accepted(size_t length, uint8_t) { return length % 4 == 0; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"00 01 FC 0A 00 02 7F FF", true, {2, {{1, true, 10}, {2, false, 1023}}}},
      {"00 01 FC", false, {}},
      {"00 01 FC 0A 00", false, {}},
      // The reserved bits are not part of the record; they are written as 1.
      {"12 34 80 01", true, {1, {{0x1234, true, 1}}}, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, {{0x0102, true, 0x203}}}, "01 02 FE 03"},
      {{}, ""},
      {{64}, nullptr},
      // The channel number keeps its ten bits.
      {{1, {{1, false, 0xFFFF}}}, "00 01 7F FF", false},
  };
};

}  // namespace

namespace zdtest::codecs {
using PrivateLogicalChannelCodecs = ::testing::Types<LogicalChannelV2, HdSimulcastLogicalChannel>;
INSTANTIATE_TYPED_TEST_SUITE_P(PrivateLogicalChannel, Codec, PrivateLogicalChannelCodecs,
                               CodecName);
}  // namespace zdtest::codecs
