// The ATSC A/65 and A/52 descriptors added with the content advisory: time-shifted service
// (0xA2), component name (0xA3, with the payloads of a real PMT), redistribution control (0xAA),
// E-AC-3 audio (0xCC) and ATSC private information (0xAD). Rows built from the layouts of the
// standards, through the shared codec suite.
#include <zederi9/zederi9.h>

#include "descriptors/codec_suite.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::codecs::DecodeRow;
using zdtest::codecs::GenerateRow;

struct AtscTimeShiftedService {
  using Record = sectab_atsc_time_shifted_service_dr_t;
  static constexpr const char* kName = "AtscTimeShiftedService";
  static constexpr uint8_t kTag = 0xA2;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeAtscTimeShiftedServiceDr;
  static constexpr auto generate = sectab_GenAtscTimeShiftedServiceDr;
  // The count byte and five bytes per counted service: 0 services, or 31 of 0xFF bytes.
  static bool accepted(size_t length, uint8_t fill) { return length == (fill ? 156u : 1u); }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"E0", true, {}},
      {"E1 FC 1E F0 28 02", true, {1, {{30, 10, 2}}}},
      {"E2 FC 1E F0 28 02 FF FF FF FF FF", true, {2, {{30, 10, 2}, {1023, 1023, 1023}}}},
      {"E1 FC 1E F0 28", false, {}},  // a service cut
      {"E0 00", false, {}},           // a byte after the counted services
      {"FF", false, {}},              // 31 services counted, none there
      // The reserved bits are not part of the record; they are written as 1.
      {"01 00 1E 00 28 02", true, {1, {{30, 10, 2}}}, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, {{60, 7, 1}}}, "E1 FC 3C F0 1C 01"},
      {{}, "E0"},
      {{32}, nullptr},  // more services than the count holds
      // The values keep their ten bits.
      {{1, {{0x7FF, 0x400, 0x401}}}, "E1 FF FF F0 00 01", false},
  };
};

struct ComponentName {
  using Record = sectab_component_name_dr_t;
  static constexpr const char* kName = "ComponentName";
  static constexpr uint8_t kTag = 0xA3;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeComponentNameDr;
  static constexpr auto generate = sectab_GenComponentNameDr;
  static bool accepted(size_t length, uint8_t) { return length >= 1; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      // The programme's and the audio stream's names in the PMT of atsc-pmt-tvct.ts.
      {"01 65 6E 67 01 00 00 03 65 6E 63",
       true,
       {11, {0x01, 0x65, 0x6E, 0x67, 0x01, 0x00, 0x00, 0x03, 0x65, 0x6E, 0x63}}},
      {"01 65 6E 67 01 00 00 07 61 75 64 69 6F 2D 31",
       true,
       {15, {0x01, 0x65, 0x6E, 0x67, 0x01, 0x00, 0x00, 0x07, 'a', 'u', 'd', 'i', 'o', '-', '1'}}},
      {"00", true, {1}},  // no string
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{8, {0x01, 0x66, 0x72, 0x61, 0x01, 0x00, 0x00, 0x00}}, "01 66 72 61 01 00 00 00"},
      {{1}, "00"},
      {{}, nullptr},  // a structure without its count
  };
};

struct RedistributionControl {
  using Record = sectab_redistribution_control_dr_t;
  static constexpr const char* kName = "RedistributionControl";
  static constexpr uint8_t kTag = 0xAA;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeRedistributionControlDr;
  static constexpr auto generate = sectab_GenRedistributionControlDr;
  static bool accepted(size_t, uint8_t) { return true; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"01 02", true, {2, {1, 2}}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{3, {7, 8, 9}}, "07 08 09"},
      {{}, ""},
  };
};

struct AtscEac3 {
  using Record = sectab_atsc_eac3_dr_t;
  static constexpr const char* kName = "AtscEac3";
  static constexpr uint8_t kTag = 0xCC;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeAtscEac3Dr;
  static constexpr auto generate = sectab_GenAtscEac3Dr;
  // Three bytes; with every flag set, 20 more: mainid, asvc, three substreams with their
  // languages, two languages.
  static bool accepted(size_t length, uint8_t fill) { return length >= (fill ? 23u : 3u); }
  static constexpr Record kStereo = {
      .b_bsid_flag = true, .b_full_service_flag = true, .i_number_of_channels = 2, .i_bsid = 16};
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"C0 C2", false, {}},
      {"C0 C2 30", true, kStereo},
      {"C0 C2 B0 65 6E 67",
       true,
       {.b_bsid_flag = true,
        .b_full_service_flag = true,
        .i_number_of_channels = 2,
        .b_language_flag = true,
        .i_bsid = 16,
        .i_language = {'e', 'n', 'g'}}},
      {"F0 C2 30 E9 05",
       true,
       {.b_bsid_flag = true,
        .b_mainid_flag = true,
        .b_asvc_flag = true,
        .b_full_service_flag = true,
        .i_number_of_channels = 2,
        .i_bsid = 16,
        .i_priority = 1,
        .i_mainid = 1,
        .i_asvc = 5}},
      {"F0 C2 30 E9", false, {}},  // asvc announced, not there
      {"84 D4 30 21 73 70 61",
       true,
       {.b_substream1_flag = true,
        .b_full_service_flag = true,
        .i_audio_service_type = 2,
        .i_number_of_channels = 4,
        .i_bsid = 16,
        .i_substream1 = 0x21,
        .i_substream1_lang = {'s', 'p', 'a'}}},
      {"84 D4 30 21 73 70", false, {}},  // the substream's language cut
      {"C0 C2 F0 65 6E 67", false, {}},  // language_2 cut
      {"C0 C2 30 AA BB",
       true,
       {.b_bsid_flag = true,
        .b_full_service_flag = true,
        .i_number_of_channels = 2,
        .i_bsid = 16,
        .i_additional_info_length = 2,
        .i_additional_info = {0xAA, 0xBB}}},
      // The reserved bits are not part of the record; they are written as 1.
      {"40 42 10", true, kStereo, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {kStereo, "C0 C2 30"},
      {{}, "80 80 20"},
      {{.b_mixinfoexists = true,
        .b_substream3_flag = true,
        .b_language_flag_2 = true,
        .i_substream3 = 3,
        .i_language_2 = {'d', 'e', 'u'},
        .i_substream3_lang = {'f', 'r', 'a'}},
       "89 80 60 03 64 65 75 66 72 61"},
      {{.i_additional_info_length = 253}, nullptr},
      {{.b_language_flag = true, .i_additional_info_length = 250}, nullptr},  // 256 bytes
      // The values keep their bits.
      {{.i_number_of_channels = 9, .i_bsid = 0x3F}, "80 81 3F", false},
  };
};

struct AtscPrivateInformation {
  using Record = sectab_atsc_private_information_dr_t;
  static constexpr const char* kName = "AtscPrivateInformation";
  static constexpr uint8_t kTag = 0xAD;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeAtscPrivateInformationDr;
  static constexpr auto generate = sectab_GenAtscPrivateInformationDr;
  static bool accepted(size_t length, uint8_t) { return length >= 4; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"41 54 53", false, {}},
      {"41 54 53 43", true, {0x41545343}},
      {"41 54 53 43 01 02", true, {0x41545343, 2, {1, 2}}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x43554549, 1, {9}}, "43 55 45 49 09"},
      {{}, "00 00 00 00"},
  };
};

}  // namespace

namespace zdtest::codecs {
using AtscA65A52Codecs = ::testing::Types<AtscTimeShiftedService, ComponentName,
                                          RedistributionControl, AtscEac3, AtscPrivateInformation>;
INSTANTIATE_TYPED_TEST_SUITE_P(AtscA65A52, Codec, AtscA65A52Codecs, CodecName);
}  // namespace zdtest::codecs

namespace {

// A descriptor longer than the private data the record holds keeps 251 bytes; a longer length
// in a caller's record is clamped there, as the registration descriptor's is.
TEST(AtscA65A52, PrivateInformationClampsItsDataTo251Bytes) {
  sectab_atsc_private_information_dr_t r{};
  r.i_private_data_length = 255;
  zdtest::DescriptorPtr d(sectab_GenAtscPrivateInformationDr(&r, false));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->i_length, 255);
  EXPECT_EQ(r.i_private_data_length, 251);
}

}  // namespace
