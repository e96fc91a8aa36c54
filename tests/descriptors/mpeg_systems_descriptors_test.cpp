// The ISO/IEC 13818-1 systems descriptors added with today's codecs: smoothing buffer (0x10), STD
// (0x11), IBP (0x12), MPEG-4 video (0x1B), metadata pointer (0x25), metadata (0x26) and VVC video
// (0x39). Rows built from the layouts of the standard, through the shared codec suite.
#include <zederi9/zederi9.h>

#include "descriptors/codec_suite.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::codecs::DecodeRow;
using zdtest::codecs::GenerateRow;

struct SmoothingBuffer {
  using Record = sectab_smoothing_buffer_dr_t;
  static constexpr const char* kName = "SmoothingBuffer";
  static constexpr uint8_t kTag = 0x10;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeSmoothingBufferDr;
  static constexpr auto generate = sectab_GenSmoothingBufferDr;
  static bool accepted(size_t length, uint8_t) { return length == 6; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"C0 00 01 C0 10", false, {}},
      {"C0 00 01 C0 10 00", true, {1, 0x1000}},
      {"C0 00 01 C0 10 00 00", false, {}},
      {"FF FF FF FF FF FF", true, {0x3FFFFF, 0x3FFFFF}},
      // The reserved bits are not part of the record; they are written as 1.
      {"00 00 01 00 10 00", true, {1, 0x1000}, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x2710, 0x3FFFF}, "C0 27 10 C3 FF FF"},
      {{}, "C0 00 00 C0 00 00"},
      {{0x400001, 0}, "C0 00 01 C0 00 00", false},  // the values keep their 22 bits
  };
};

struct Std {
  using Record = sectab_std_dr_t;
  static constexpr const char* kName = "Std";
  static constexpr uint8_t kTag = 0x11;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeStdDr;
  static constexpr auto generate = sectab_GenStdDr;
  static bool accepted(size_t length, uint8_t) { return length == 1; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},      {"FF", true, {true}},        {"FE", true, {false}},
      {"FF FF", false, {}}, {"01", true, {true}, false},  // reserved bits written as 1
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{true}, "FF"},
      {{}, "FE"},
  };
};

struct Ibp {
  using Record = sectab_ibp_dr_t;
  static constexpr const char* kName = "Ibp";
  static constexpr uint8_t kTag = 0x12;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeIbpDr;
  static constexpr auto generate = sectab_GenIbpDr;
  static bool accepted(size_t length, uint8_t) { return length == 2; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"80", false, {}},
      {"80 0F", true, {true, false, 15}},
      {"7F FF", true, {false, true, 0x3FFF}},
      {"80 0F 00", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{true, true, 12}, "C0 0C"},
      {{}, "00 00"},
      {{.i_max_gop_length = 0x4001}, "00 01", false},  // kept to its 14 bits
  };
};

struct Mpeg4Video {
  using Record = sectab_mpeg4_video_dr_t;
  static constexpr const char* kName = "Mpeg4Video";
  static constexpr uint8_t kTag = 0x1B;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeMpeg4VideoDr;
  static constexpr auto generate = sectab_GenMpeg4VideoDr;
  static bool accepted(size_t length, uint8_t) { return length == 1; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"F5", true, {0xF5}},
      {"01 02", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x03}, "03"},
      {{}, "00"},
  };
};

struct MetadataPointer {
  using Record = sectab_metadata_pointer_dr_t;
  static constexpr const char* kName = "MetadataPointer";
  static constexpr uint8_t kTag = 0x25;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeMetadataPointerDr;
  static constexpr auto generate = sectab_GenMetadataPointerDr;
  // Clear bytes: the head, the flags and program_number (carriage 0), then private data. Set
  // bytes flag a locator record of 255 bytes, past any payload.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0 && length >= 7; }
  static constexpr Record kIsan = {.i_metadata_application_format = 0x0010,
                                   .i_metadata_format = 0x11,
                                   .i_metadata_service_id = 1,
                                   .i_program_number = 5};
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"00 10 11 01 1F 00 05", true, kIsan},
      {"00 10 11 01 1F 00", false, {}},  // program_number cut
      {"FF FF 41 42 43 44 FF 45 46 47 48 02 7F",
       true,
       {.i_metadata_application_format = 0xFFFF,
        .i_metadata_application_format_identifier = 0x41424344,
        .i_metadata_format = 0xFF,
        .i_metadata_format_identifier = 0x45464748,
        .i_metadata_service_id = 2,
        .i_mpeg_carriage_flags = 3}},
      {"FF FF 41 42 43 44 FF 45 46", false, {}},  // an identifier cut
      {"00 10 11 01 BF 02 AA BB 00 07 00 09 00 0A",
       true,
       {.i_metadata_application_format = 0x0010,
        .i_metadata_format = 0x11,
        .i_metadata_service_id = 1,
        .b_metadata_locator_record_flag = true,
        .i_mpeg_carriage_flags = 1,
        .i_metadata_locator_record_length = 2,
        .i_metadata_locator_record = {0xAA, 0xBB},
        .i_program_number = 7,
        .i_transport_stream_location = 9,
        .i_transport_stream_id = 10}},
      {"00 10 11 01 BF 03 AA BB", false, {}},                 // the locator record cut
      {"00 10 11 01 BF 02 AA BB 00 07 00 09 00", false, {}},  // transport_stream_id cut
      {"00 10 11 01 5F 00 05 CC DD",
       true,
       {.i_metadata_application_format = 0x0010,
        .i_metadata_format = 0x11,
        .i_metadata_service_id = 1,
        .i_mpeg_carriage_flags = 2,
        .i_program_number = 5,
        .i_private_data_length = 2,
        .i_private_data = {0xCC, 0xDD}}},
      // The reserved bits are not part of the record; they are written as 1.
      {"00 10 11 01 00 00 05", true, kIsan, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {kIsan, "00 10 11 01 1F 00 05"},
      {{}, "00 00 00 00 1F 00 00"},
      {{.b_metadata_locator_record_flag = true, .i_metadata_locator_record_length = 250}, nullptr},
      {{.i_private_data_length = 251}, nullptr},
      {{.b_metadata_locator_record_flag = true, .i_metadata_locator_record_length = 249},
       nullptr},                                                // 257 bytes
      {{.i_mpeg_carriage_flags = 7}, "00 00 00 00 7F", false},  // kept to its two bits
  };
};

struct Metadata {
  using Record = sectab_metadata_dr_t;
  static constexpr const char* kName = "Metadata";
  static constexpr uint8_t kTag = 0x26;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeMetadataDr;
  static constexpr auto generate = sectab_GenMetadataDr;
  // Clear bytes: the head and the flags, then private data. Set bytes flag a service
  // identification record of 255 bytes, past any payload.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0 && length >= 5; }
  static constexpr Record kPlain = {.i_metadata_application_format = 0x0010,
                                    .i_metadata_format = 0x11,
                                    .i_metadata_service_id = 1};
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"00 10 11 01", false, {}},
      {"00 10 11 01 0F", true, kPlain},
      {"00 10 11 01 3F 01 AA 02 CC DD EE",
       true,
       {.i_metadata_application_format = 0x0010,
        .i_metadata_format = 0x11,
        .i_metadata_service_id = 1,
        .i_decoder_config_flags = 1,
        .b_dsm_cc_flag = true,
        .i_service_identification_length = 1,
        .i_service_identification_record = {0xAA},
        .i_decoder_config_length = 2,
        .i_decoder_config = {0xCC, 0xDD},
        .i_private_data_length = 1,
        .i_private_data = {0xEE}}},
      {"00 10 11 01 3F 01 AA 02 CC", false, {}},  // the decoder configuration cut
      {"00 10 11 01 8F 09",
       true,
       {.i_metadata_application_format = 0x0010,
        .i_metadata_format = 0x11,
        .i_metadata_service_id = 1,
        .i_decoder_config_flags = 4,
        .i_decoder_config_metadata_service_id = 9}},
      {"00 10 11 01 8F", false, {}},  // the configuring service id cut
      {"00 10 11 01 6F 01 AB",
       true,
       {.i_metadata_application_format = 0x0010,
        .i_metadata_format = 0x11,
        .i_metadata_service_id = 1,
        .i_decoder_config_flags = 3,
        .i_decoder_config_length = 1,
        .i_decoder_config = {0xAB}}},
      {"00 10 11 01 AF 02 01", false, {}},  // reserved data cut
      {"00 10 11 01 EF 01 02",
       true,
       {.i_metadata_application_format = 0x0010,
        .i_metadata_format = 0x11,
        .i_metadata_service_id = 1,
        .i_decoder_config_flags = 7,
        .i_private_data_length = 2,
        .i_private_data = {0x01, 0x02}}},
      // The reserved bits are not part of the record; they are written as 1.
      {"00 10 11 01 00", true, kPlain, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {kPlain, "00 10 11 01 0F"},
      {{}, "00 00 00 00 0F"},
      {{.i_decoder_config_flags = 4, .i_decoder_config_metadata_service_id = 3},
       "00 00 00 00 8F 03"},
      {{.b_dsm_cc_flag = true, .i_service_identification_length = 250}, nullptr},
      {{.i_decoder_config_flags = 1, .i_decoder_config_length = 250}, nullptr},
      {{.i_private_data_length = 251}, nullptr},
      {{.i_decoder_config_flags = 9}, "00 00 00 00 2F 00", false},  // kept to its three bits
  };
};

struct VvcVideo {
  using Record = sectab_vvc_video_dr_t;
  static constexpr const char* kName = "VvcVideo";
  static constexpr uint8_t kTag = 0x39;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeVvcVideoDr;
  static constexpr auto generate = sectab_GenVvcVideoDr;
  // Clear bytes: no sub-profile, no temporal ids. Set bytes count 255 sub-profiles.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0 && length == 6; }
  static constexpr Record kMain10 = {.i_profile_idc = 1,
                                     .b_progressive_source_flag = true,
                                     .b_frame_only_constraint_flag = true,
                                     .i_level_idc = 67,
                                     .i_hdr_wcg_idc = 3};
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"02 00 9F 43 1F F0", true, kMain10},
      {"03 01 00 00 00 01 9F 43 1F F0",
       true,
       {.i_profile_idc = 1,
        .b_tier_flag = true,
        .i_num_sub_profiles = 1,
        .p_sub_profile_idc = {1},
        .b_progressive_source_flag = true,
        .b_frame_only_constraint_flag = true,
        .i_level_idc = 67,
        .i_hdr_wcg_idc = 3}},
      {"02 00 9F 43 FF 72 FA FB",
       true,
       {.i_profile_idc = 1,
        .b_progressive_source_flag = true,
        .b_frame_only_constraint_flag = true,
        .i_level_idc = 67,
        .b_temporal_layer_subset_flag = true,
        .b_vvc_still_present_flag = true,
        .b_vvc_24hr_picture_present_flag = true,
        .i_hdr_wcg_idc = 1,
        .i_video_properties_tag = 2,
        .i_temporal_id_min = 2,
        .i_temporal_id_max = 3}},
      {"02 00 9F 43 9F F0", false, {}},             // the temporal ids cut
      {"02 00 9F 43 1F F0 00", false, {}},          // a byte left over
      {"02 01 9F 43 1F F0", false, {}},             // a sub-profile cut
      {"02 00 90 43 00 C0", true, kMain10, false},  // reserved bits written as 1
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {kMain10, "02 00 9F 43 1F F0"},
      {{}, "00 00 0F 00 1F 30"},
      {{.i_num_sub_profiles = 63}, nullptr},
      {{.i_num_sub_profiles = 62, .b_temporal_layer_subset_flag = true}, nullptr},  // 256 bytes
      {{.i_profile_idc = 0xFF}, "FE 00 0F 00 1F 30", false},  // kept to its seven bits
  };
};

}  // namespace

namespace zdtest::codecs {
using MpegSystemsCodecs =
    ::testing::Types<SmoothingBuffer, Std, Ibp, Mpeg4Video, MetadataPointer, Metadata, VvcVideo>;
INSTANTIATE_TYPED_TEST_SUITE_P(MpegSystems, Codec, MpegSystemsCodecs, CodecName);
}  // namespace zdtest::codecs
