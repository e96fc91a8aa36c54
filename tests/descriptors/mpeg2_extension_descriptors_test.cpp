// The MPEG-2 extension descriptor (0x3F): the container codec for the extension tags without a
// codec of their own, the codecs of HEVC timing and HRD (0x03), HEVC hierarchy extension (0x06),
// green extension (0x07), MPEG-H 3D audio (0x08) and HEVC operation point (0x05), through the
// shared codec suite; and the rule that binds them, as for the DVB extension descriptor 0x7F: each
// codec takes only its own extension tag, the container none of theirs, and neither tag space the
// other's descriptors.
#include <zederi9/zederi9.h>

#include <vector>

#include "descriptors/codec_suite.h"
#include "descriptors/extension_rules.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::DescriptorPtr;
using zdtest::codecs::DecodeRow;
using zdtest::codecs::GenerateRow;

struct Mpeg2Extension {
  using Record = sectab_mpeg2_extension_dr_t;
  static constexpr const char* kName = "Mpeg2Extension";
  static constexpr uint8_t kTag = 0x3F;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeMpeg2ExtensionDr;
  static constexpr auto generate = sectab_GenMpeg2ExtensionDr;
  // Neither 0x00 nor 0xFF has a codec of its own.
  static bool accepted(size_t length, uint8_t) { return length >= 1; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"02", true, {2}},  // object descriptor update: no codec of its own
      {"02 01 02", true, {2, 2, {1, 2}}},
      {"FF AA", true, {0xFF, 1, {0xAA}}},
      {"03 7E", false, {}},  // the HEVC timing and HRD codec's
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{2, 2, {1, 2}}, "02 01 02"},
      {{0x80}, "80"},
      {{0x03, 1, {0x7E}}, nullptr},
      {{0x02, 255}, nullptr},
  };
};

struct HevcTimingHrd {
  using Record = sectab_hevc_timing_hrd_dr_t;
  static constexpr const char* kName = "HevcTimingHrd";
  static constexpr uint8_t kTag = 0x3F;
  static constexpr const char* kPrefix = "03";
  static constexpr auto decode = sectab_DecodeHevcTimingHrdDr;
  static constexpr auto generate = sectab_GenHevcTimingHrdDr;
  // Clear bytes: no timing information; set bytes: the timing at 90 kHz.
  static bool accepted(size_t length, uint8_t fill) { return length == (fill ? 6u : 1u); }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"03", false, {}},
      {"03 FE", true, {true, true}},
      {"03 7E", true, {false, true}},
      {"03 0A", true, {false, false, 5}},  // target schedule 5
      {"03 FF FF 00 00 0E 10", true, {true, true, 0, true, true, 0, 0, 3600}},
      {"03 7F 7F 00 00 00 01 00 00 00 02 00 00 0E 10",
       true,
       {false, true, 0, true, false, 1, 2, 3600}},
      {"03 FE 00", false, {}},               // a byte after the flags
      {"03 FF FF 00 00 0E", false, {}},      // num_units_in_tick cut
      {"03 7F 7F 00 00 00 01", false, {}},   // N and K cut
      {"03 C0", true, {true, true}, false},  // reserved bits written as 1
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{true, true}, "03 FE"},
      {{}, "03 00"},
      {{false, false, 31}, "03 3E"},
      {{false, true, 0, true, true, 0, 0, 1001}, "03 7F FF 00 00 03 E9"},
      {{false, false, 0x21}, "03 02", false},  // kept to its five bits
  };
};

struct HevcHierarchyExtension {
  using Record = sectab_hevc_hierarchy_extension_dr_t;
  static constexpr const char* kName = "HevcHierarchyExtension";
  static constexpr uint8_t kTag = 0x3F;
  static constexpr const char* kPrefix = "06";
  static constexpr auto decode = sectab_DecodeHevcHierarchyExtensionDr;
  static constexpr auto generate = sectab_GenHevcHierarchyExtensionDr;
  // Six bytes and one per embedded layer: none, or 63 with set bytes.
  static bool accepted(size_t length, uint8_t fill) { return length == (fill ? 69u : 6u); }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"06 00 01 05 03 C0", false, {}},
      {"06 00 01 05 03 C0 0B", true, {1, 1, 2, 1, true, 0, 2}},
      {"06 00 01 05 03 C1 0B 03", true, {1, 1, 2, 1, true, 1, 2, {0}}},
      {"06 00 01 05 03 C1 0B", false, {}},                              // an embedded layer cut
      {"06 00 01 05 03 C0 0B 00", false, {}},                           // a byte left over
      {"06 00 01 05 03 00 08", true, {1, 1, 2, 1, true, 0, 2}, false},  // reserved bits as 1
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x0003, 2, 0, 3, false, 1, 1, {5}}, "06 00 03 08 06 C1 07 17"},
      {{}, "06 00 00 00 00 C0 03"},
      {{.i_num_hierarchy_embedded_layers = 64}, nullptr},
      {{.i_hierarchy_layer_index = 0x41}, "06 00 00 04 00 C0 03", false},  // kept to 6 bits
  };
};

struct GreenExtension {
  using Record = sectab_green_extension_dr_t;
  static constexpr const char* kName = "GreenExtension";
  static constexpr uint8_t kTag = 0x3F;
  static constexpr const char* kPrefix = "07";
  static constexpr auto decode = sectab_DecodeGreenExtensionDr;
  static constexpr auto generate = sectab_GenGreenExtensionDr;
  // Two counts: both 0, or both 3 with set bytes.
  static bool accepted(size_t length, uint8_t fill) { return length == (fill ? 14u : 2u); }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"07 3F", false, {}},
      {"07 3F 3F", true, {}},
      {"07 7F 00 10 BF 00 01 00 02", true, {1, {0x10}, 2, {1, 2}}},
      {"07 7F 00 10 BF 00 01 00", false, {}},  // a variation cut
      {"07 3F 3F 00", false, {}},              // a byte left over
      {"07 00 00", true, {}, false},           // reserved bits written as 1
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, {100}}, "07 7F 00 64 3F"},
      {{}, "07 3F 3F"},
      {{4}, nullptr},
      {{0, {}, 4}, nullptr},
  };
};

struct Mpegh3dAudio {
  using Record = sectab_mpegh_3d_audio_dr_t;
  static constexpr const char* kName = "Mpegh3dAudio";
  static constexpr uint8_t kTag = 0x3F;
  static constexpr const char* kPrefix = "08";
  static constexpr auto decode = sectab_DecodeMpegh3dAudioDr;
  static constexpr auto generate = sectab_GenMpegh3dAudioDr;
  // Set bytes announce 255 compatible sets, past any payload.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0 && length >= 3; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"08 0B 3F", false, {}},
      {"08 0B 3F C6", true, {0x0B, false, false, 6}},
      {"08 0B FF C6 02 0C 0D", true, {0x0B, true, true, 6, 2, {0x0C, 0x0D}}},
      {"08 0B FF C6 02 0C", false, {}},  // a compatible set cut
      {"08 0B 7F C6", false, {}},        // numCompatibleSets missing
      {"08 0B BF C6 AA", true, {0x0B, true, false, 6, 0, {}, 1, {0xAA}}},
      {"08 0B 00 06", true, {0x0B, false, false, 6}, false},  // reserved bits written as 1
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x0D, true, false, 2}, "08 0D BF C2"},
      {{}, "08 00 3F C0"},
      {{.i_reserved_length = 252}, nullptr},
      {{.b_compatible_profile_sets_present = true,
        .i_num_compatible_sets = 250,
        .i_reserved_length = 1},
       nullptr},  // 256 bytes
  };
};

// One operation point: target_ols 1, two streams, one layer, every optional field.
constexpr sectab_hevc_operation_point_dr_t kOnePoint = {
    .i_num_ptl = 1,
    .p_profile_tier_level_info = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    .i_operation_points_count = 1,
    .p_operation_points = {{.i_target_ols = 1,
                            .i_es_count = 2,
                            .p_es = {{true, 1}, {false, 2}},
                            .i_num_es_in_op = 1,
                            .p_layers = {{true, false, 3}},
                            .b_avg_bit_rate_info_flag = true,
                            .b_max_bit_rate_info_flag = true,
                            .i_constant_frame_rate_info_idc = 1,
                            .i_applicable_temporal_id = 6,
                            .i_frame_rate_indicator = 0x0ABC,
                            .i_avg_bit_rate = 0x012345,
                            .i_max_bit_rate = 0x6789AB}}};

struct HevcOperationPoint {
  using Record = sectab_hevc_operation_point_dr_t;
  static constexpr const char* kName = "HevcOperationPoint";
  static constexpr uint8_t kTag = 0x3F;
  static constexpr const char* kPrefix = "05";
  static constexpr auto decode = sectab_DecodeHevcOperationPointDr;
  static constexpr auto generate = sectab_GenHevcOperationPointDr;
  // Clear bytes: no profile entry and no operation point, two bytes exactly; set bytes announce
  // 63 profile entries of 12 bytes, past any payload.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0 && length == 2; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"05 C0", false, {}},
      {"05 C0 00", true, {}},
      {"05 C1 01 02 03 04 05 06 07 08 09 0A 0B 0C 01 01 02 C1 82 C1 83 EE FA BC 01 23 45 67 89 AB",
       true, kOnePoint},
      {"05 C0 01 07 00 C0 83",
       true,
       {.i_operation_points_count = 1,
        .p_operation_points = {{.i_target_ols = 7, .i_applicable_temporal_id = 3}}}},
      {"05 C1 01 02 03", false, {}},              // a profile entry cut
      {"05 C0 01 07 00 C0 A3 00 00", false, {}},  // max_bit_rate cut
      {"05 C0 01 07 00 C0 83 00", false, {}},     // a byte after the last point
      {"05 C0 01 07 41", false, {}},              // 65 streams: more than ES_reference names
      {"05 00 01 07 00 00 03",
       true,
       {.i_operation_points_count = 1,
        .p_operation_points = {{.i_target_ols = 7, .i_applicable_temporal_id = 3}}},
       false},  // reserved bits written as 1
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {kOnePoint,
       "05 C1 01 02 03 04 05 06 07 08 09 0A 0B 0C 01 01 02 C1 82 C1 83 EE FA BC 01 23 45 67 89 AB"},
      {{}, "05 C0 00"},
      {{.i_num_ptl = 22}, nullptr},
      {{.i_operation_points_count = 64}, nullptr},
      {{.i_operation_points_count = 1, .p_operation_points = {{.i_es_count = 65}}}, nullptr},
      {{.i_operation_points_count = 1, .p_operation_points = {{.i_num_es_in_op = 64}}}, nullptr},
      {{.i_num_ptl = 21, .i_operation_points_count = 1}, nullptr},  // 1 + 2 + 252 + 4 bytes
      {{.i_operation_points_count = 1, .p_operation_points = {{.i_applicable_temporal_id = 9}}},
       "05 C0 01 00 00 C0 81",
       false},  // kept to its three bits
  };
};

using zdtest::extension::ExtensionCodec;

// Every extension codec of 0x3F: a valid payload (its extension tag first) and its decoder.
const std::vector<ExtensionCodec>& extension_codecs() {
  static const std::vector<ExtensionCodec> codecs = {
      {"HEVC timing and HRD", "03 7E",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeHevcTimingHrdDr(d); }},
      {"HEVC hierarchy extension", "06 00 01 05 03 C0 0B",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeHevcHierarchyExtensionDr(d); }},
      {"green extension", "07 3F 3F",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeGreenExtensionDr(d); }},
      {"MPEG-H 3D audio", "08 0B 3F C6",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeMpegh3dAudioDr(d); }},
      {"HEVC operation point", "05 C0 00",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeHevcOperationPointDr(d); }},
  };
  return codecs;
}

}  // namespace

namespace zdtest::codecs {
using Mpeg2ExtensionCodecs = ::testing::Types<Mpeg2Extension, HevcTimingHrd, HevcHierarchyExtension,
                                              GreenExtension, Mpegh3dAudio, HevcOperationPoint>;
INSTANTIATE_TYPED_TEST_SUITE_P(Mpeg2Extension, Codec, Mpeg2ExtensionCodecs, CodecName);
}  // namespace zdtest::codecs

namespace {

TEST(Mpeg2ExtensionTags, EachCodecTakesOnlyItsOwnExtensionTag) {
  zdtest::extension::expect_each_codec_takes_only_its_own_extension_tag(
      0x3F, extension_codecs(), &sectab_DecodeMpeg2ExtensionDr);
}

TEST(Mpeg2ExtensionTags, NoDescriptorCachesAnotherCodecsRecord) {
  zdtest::extension::expect_no_descriptor_caches_another_codecs_record(
      0x3F, extension_codecs(), &sectab_DecodeMpeg2ExtensionDr, "02 01 02");
}

// The two extension descriptors are tag spaces apart: 0x04 is T2 delivery under 0x7F and AF
// extensions under 0x3F; neither container nor codec takes the other tag's descriptors.
TEST(Mpeg2ExtensionTags, TheDvbAndMpegExtensionDescriptorsStayApart) {
  DescriptorPtr dvb = zdtest::descriptor(0x7F, "04 00 80 01");
  EXPECT_EQ(sectab_DecodeMpeg2ExtensionDr(dvb.get()), nullptr);
  EXPECT_NE(sectab_DecodeT2DeliverySystemDr(dvb.get()), nullptr);
  DescriptorPtr mpeg = zdtest::descriptor(0x3F, "04 00 80 01");
  EXPECT_EQ(sectab_DecodeT2DeliverySystemDr(mpeg.get()), nullptr);
  EXPECT_EQ(sectab_DecodeExtensionDr(mpeg.get()), nullptr);
  EXPECT_NE(sectab_DecodeMpeg2ExtensionDr(mpeg.get()), nullptr);
  for (const ExtensionCodec& c : extension_codecs()) {
    SCOPED_TRACE(c.name);
    DescriptorPtr under_dvb = zdtest::descriptor(0x7F, c.valid);
    EXPECT_EQ(c.decode(under_dvb.get()), nullptr);
    EXPECT_EQ(under_dvb->p_decoded, nullptr);
  }
}

}  // namespace
