// The video and audio stream descriptors of today's PMTs: HEVC (0x38), AVC (0x28), AVC timing
// and HRD (0x2A), MPEG-4 audio (0x1C), MPEG-2 AAC (0x2B), and the DVB AC-3 (0x6A), enhanced
// AC-3 (0x7A) and DTS (0x7B) descriptors. Rows through the shared codec suite.
#include <zederi9/zederi9.h>

#include "descriptors/codec_suite.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::codecs::DecodeRow;
using zdtest::codecs::GenerateRow;

// Stateless bundle of one descriptor's functions and expected rows, passed as a type parameter to
// the typed Codec suite at the end of the list. The payload is 13 bytes, or 15 once
// temporal_layer_subset_flag adds the two temporal id bytes. The length must match exactly,
// because no additional info field can absorb an extra byte.
struct HevcVideo {
  using Record = sectab_hevc_video_dr_t;
  static constexpr const char* kName = "HevcVideo";
  static constexpr uint8_t kTag = 0x38;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeHevcVideoDr;
  static constexpr auto generate = sectab_GenHevcVideoDr;
  // Answers for a payload of length bytes that all equal fill. Zero bytes leave
  // temporal_layer_subset_flag clear, so 13 is the one good length; 0xFF bytes set it, so 15 is.
  static bool accepted(size_t length, uint8_t fill) { return length == (fill ? 15u : 13u); }
  // Shared by decode and generate rows, which holds both directions to the same values. In its
  // bytes, 0x90 is progressive_source_flag (0x80) plus frame_only_constraint_flag (0x10), and the
  // final 0x1C is sub_pic_hrd_params_not_present_flag (0x10) plus two reserved bits (0x0C).
  static constexpr Record kMain = {.i_profile_idc = 1,
                                   .i_profile_compatibility_indication = 0x60000000,
                                   .b_progressive_source_flag = true,
                                   .b_frame_only_constraint_flag = true,
                                   .i_level_idc = 0x78,
                                   .b_sub_pic_hrd_params_not_present_flag = true};
  // The positional record depends on the member order of the struct. In its bytes, E2 splits as 11
  // 1 00010, giving 3, true and 2. The high half of 61 holds the four source flags 0110, and its
  // low half starts the 44 copied bits, so 61 23 45 67 89 AB yields 0x123456789AB. EE ends in the
  // two-bit value 2, while F9 and FD keep their low three bits, 1 and 5.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"01 60 00 00 00 90 00 00 00 00 00 78", false, {}},
      {"01 60 00 00 00 90 00 00 00 00 00 78 1C", true, kMain},
      {"01 60 00 00 00 90 00 00 00 00 00 78 1C FF", false, {}},
      // Reserved bits clear: the same record, written back with them set.
      {"01 60 00 00 00 90 00 00 00 00 00 78 10", true, kMain, false},
      // temporal_layer_subset_flag announces two more bytes.
      {"01 60 00 00 00 90 00 00 00 00 00 78 9C", false, {}},
      {"E2 20 00 00 00 61 23 45 67 89 AB 99 EE F9 FD",
       true,
       {3, true, 2, 0x20000000, false, true, true, false, 0x123456789AB, 0x99, true, true, true,
        false, 2, 1, 5}},
      {"E2 20 00 00 00 61 23 45 67 89 AB 99 EE F9", false, {}},
  };
  // Reserved bits are written as 1 even for an empty record, hence the closing 0C. Each temporal
  // id sits below five reserved bits, so 0 becomes F8 and 7 becomes FF. The last row pins the
  // bytes of an out-of-range value: masking the field in the generator would break it.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {kMain, "01 60 00 00 00 90 00 00 00 00 00 78 1C"},
      {{}, "00 00 00 00 00 00 00 00 00 00 00 00 0C"},
      {{.b_temporal_layer_subset_flag = true, .i_temporal_id_max = 7},
       "00 00 00 00 00 00 00 00 00 00 00 00 8C F8 FF"},
      // Unmasked: copied_44bits wider than 44 bits lands in frame_only_constraint_flag.
      {{.i_copied_44bits = uint64_t{1} << 44}, "00 00 00 00 00 10 00 00 00 00 00 00 0C", false},
  };
};

// Fixed layout of four bytes: profile, six constraint flags with two compatibility bits, level,
// then three flags above five reserved bits.
struct AvcVideo {
  using Record = sectab_avc_video_dr_t;
  static constexpr const char* kName = "AvcVideo";
  static constexpr uint8_t kTag = 0x28;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeAvcVideoDr;
  static constexpr auto generate = sectab_GenAvcVideoDr;
  static bool accepted(size_t length, uint8_t) { return length == 4; }
  // 0x40 in the second byte is constraint_set1_flag, as set0 takes the top bit. The 4D row ending
  // in 00 decodes to the same record as the one ending in 1F, but generating from it gives 1F, so
  // it is marked false.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"64 00 28", false, {}},
      {"64 00 28 3F",
       true,
       {.i_profile_idc = 100, .i_level_idc = 40, .b_frame_packing_sei_not_present_flag = true}},
      {"64 00 28 3F 00", false, {}},
      {"4D 40 1E 1F",
       true,
       {.i_profile_idc = 77, .b_constraint_set1_flag = true, .i_level_idc = 30}},
      {"4D 40 1E 00",
       true,
       {.i_profile_idc = 77, .b_constraint_set1_flag = true, .i_level_idc = 30},
       false},
      {"FF FF FF FF", true, {0xFF, true, true, true, true, true, true, 3, 0xFF, true, true, true}},
  };
  // In the 06 byte, constraint_set5_flag gives 0x04 and the compatibility value 2 gives 0x02. A
  // compatibility value of 4 needs a third bit and produces the same 0x04, so it would read back
  // as constraint_set5_flag with a value of 0.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{.i_profile_idc = 100, .i_level_idc = 40, .b_frame_packing_sei_not_present_flag = true},
       "64 00 28 3F"},
      {{}, "00 00 00 1F"},
      {{.b_constraint_set5_flag = true, .i_avc_compatible_flags = 2, .b_avc_still_present = true},
       "00 06 00 9F"},
      {{.i_avc_compatible_flags = 4}, "00 04 00 1F", false},  // spills into constraint_set5
  };
};

// Two nested flags decide the length. Without picture_and_timing_info_present the payload is 2
// bytes; with it and 90kHz_flag it is 7; with it alone it is 15, since N and K take four bytes
// each.
struct AvcTimingHrd {
  using Record = sectab_avc_timing_hrd_dr_t;
  static constexpr const char* kName = "AvcTimingHrd";
  static constexpr uint8_t kTag = 0x2A;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeAvcTimingHrdDr;
  static constexpr auto generate = sectab_GenAvcTimingHrdDr;
  // With 0xFF bytes both flags are set: 1 flag byte, 1 byte for 90kHz_flag, 4 for
  // num_units_in_tick and 1 of closing flags make 7.
  static bool accepted(size_t length, uint8_t fill) { return length == (fill ? 7u : 2u); }
  // The first byte has hrd_management_valid_flag on top and picture_and_timing_info_present at the
  // bottom, with reserved bits between, so FE means only the former and 7F only the latter. In the
  // closing byte the three top bits are flags: DF is 110 and 3F is 001, each followed by five
  // reserved ones.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"FE", false, {}},
      {"FE 1F", true, {.b_hrd_management_valid_flag = true}},
      {"FE 1F 00", false, {}},
      {"80 00", true, {.b_hrd_management_valid_flag = true}, false},
      {"7F FF 00 00 0E 10 DF",
       true,
       {.b_picture_and_timing_info_present = true,
        .b_90khz_flag = true,
        .i_num_units_in_tick = 3600,
        .b_fixed_frame_rate_flag = true,
        .b_temporal_poc_flag = true}},
      {"7F FF 00 00 0E 10", false, {}},
      // Without 90kHz_flag, N and K come first: 15 bytes.
      {"7F 7F 00 00 0E 10 DF", false, {}},
      {"FF 7F 00 00 00 01 00 00 01 2C 00 00 07 08 3F",
       true,
       {true, true, false, 1, 300, 1800, false, false, true}},
      {"FF 7F 00 00 00 01 00 00 01 2C 00 00 07 08", false, {}},
  };
  // The record with i_n set loses that value when written: 90kHz_flag drops N and K from the
  // payload, so decoding the result cannot restore the 7.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{.b_hrd_management_valid_flag = true}, "FE 1F"},
      {{}, "7E 1F"},
      {{true, true, false, 1, 300, 1800, false, false, true},
       "FF 7F 00 00 00 01 00 00 01 2C 00 00 07 08 3F"},
      {{.b_picture_and_timing_info_present = true,
        .b_90khz_flag = true,
        .i_n = 7,
        .i_num_units_in_tick = 1},
       "7F FF 00 00 00 01 1F",
       false},  // N and K are not carried at 90 kHz
  };
};

// The whole payload is one byte held unsplit, so each value comes back unchanged and there are no
// reserved bits to force.
struct Mpeg4Audio {
  using Record = sectab_mpeg4_audio_dr_t;
  static constexpr const char* kName = "Mpeg4Audio";
  static constexpr uint8_t kTag = 0x1C;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeMpeg4AudioDr;
  static constexpr auto generate = sectab_GenMpeg4AudioDr;
  static bool accepted(size_t length, uint8_t) { return length == 1; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"58", true, {0x58}},
      {"58 00", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x50}, "50"},
      {{0xFE}, "FE"},
  };
};

// Three whole bytes in record order, with no flags or reserved bits; a shorter or longer payload
// is refused.
struct Mpeg2AacAudio {
  using Record = sectab_mpeg2_aac_audio_dr_t;
  static constexpr const char* kName = "Mpeg2AacAudio";
  static constexpr uint8_t kTag = 0x2B;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeMpeg2AacAudioDr;
  static constexpr auto generate = sectab_GenMpeg2AacAudioDr;
  static bool accepted(size_t length, uint8_t) { return length == 3; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"01 02", false, {}},
      {"01 02 00", true, {1, 2, 0}},
      {"01 02 00 00", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0, 6, 1}, "00 06 01"},
      {{}, "00 00 00"},
  };
};

// Each of the four high bits of the first byte announces one byte, in the order component type,
// bsid, mainid, asvc. What follows them is additional info, so extra bytes are accepted, unlike in
// the fixed layouts above.
struct DvbAc3 {
  using Record = sectab_dvb_ac3_dr_t;
  static constexpr const char* kName = "DvbAc3";
  static constexpr uint8_t kTag = 0x6A;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeDvbAc3Dr;
  static constexpr auto generate = sectab_GenDvbAc3Dr;
  // Zero bytes announce nothing, so the flag byte alone is enough; 0xFF bytes announce four
  // fields, so at least 5 bytes are needed.
  static bool accepted(size_t length, uint8_t fill) { return length >= (fill ? 5u : 1u); }
  // The 0F row regenerates as 00 01, because here the reserved bits are written as 0.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"00", true, {}},
      {"80", false, {}},
      {"80 44", true, {.b_component_type_flag = true, .i_component_type = 0x44}},
      {"C0 44 08", true, {true, true, false, false, 0x44, 8}},
      {"F0 44 08 01 02", true, {true, true, true, true, 0x44, 8, 1, 2}},
      {"F0 44 08 01", false, {}},
      {"40 06 AA BB",
       true,
       {.b_bsid_flag = true,
        .i_bsid = 6,
        .i_additional_info_length = 2,
        .i_additional_info = {0xAA, 0xBB}}},
      // Reserved flags set: nothing they might announce is read as a field.
      {"0F 01", true, {.i_additional_info_length = 1, .i_additional_info = {1}}, false},
  };
  // A field is written only when its flag is set, so i_bsid = 9 disappears from the 10 03 row.
  // With 255 bytes of info the flag byte would make 256, one more than a descriptor length can
  // express.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{.b_component_type_flag = true, .i_component_type = 0x44}, "80 44"},
      {{}, "00"},
      {{.b_asvc_flag = true, .i_bsid = 9, .i_asvc = 3}, "10 03", false},  // bsid without its flag
      {{.i_additional_info_length = 255}, nullptr},
  };
};

// Like the AC-3 layout, but all eight bits of the first byte are flags. Seven announce a byte
// each; mixinfoexists (0x08) is information by itself.
struct EnhancedAc3 {
  using Record = sectab_enhanced_ac3_dr_t;
  static constexpr const char* kName = "EnhancedAc3";
  static constexpr uint8_t kTag = 0x7A;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeEnhancedAc3Dr;
  static constexpr auto generate = sectab_GenEnhancedAc3Dr;
  // 0xFF bytes need 8: the flag byte and seven announced fields, as mixinfoexists adds none.
  static bool accepted(size_t length, uint8_t fill) { return length >= (fill ? 8u : 1u); }
  // In the C8 row only 44 and 10 are announced fields. Counting a byte for mixinfoexists would
  // swallow AA, which must land in the additional info.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"00", true, {}},
      {"08", true, {.b_mixinfoexists = true}},
      {"80", false, {}},
      {"FF 44 10 00 01 11 12 13",
       true,
       {true, true, true, true, true, true, true, true, 0x44, 0x10, 0, 1, 0x11, 0x12, 0x13}},
      {"FF 44 10 00 01 11 12", false, {}},
      {"C8 44 10 AA",
       true,
       {.b_component_type_flag = true,
        .b_bsid_flag = true,
        .b_mixinfoexists = true,
        .i_component_type = 0x44,
        .i_bsid = 0x10,
        .i_additional_info_length = 1,
        .i_additional_info = {0xAA}}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{.b_component_type_flag = true,
        .b_bsid_flag = true,
        .i_component_type = 0x44,
        .i_bsid = 0x10},
       "C0 44 10"},
      {{}, "00"},
      {{.b_substream3_flag = true, .i_substream3 = 0x21}, "01 21"},
      {{.i_additional_info_length = 255}, nullptr},
  };
};

// Five bytes packed as 4, 6, 7, 14, 6, 1 and 2 bits, crossing byte boundaries, with any remaining
// bytes kept as additional info.
struct Dts {
  using Record = sectab_dts_dr_t;
  static constexpr const char* kName = "Dts";
  static constexpr uint8_t kTag = 0x7B;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeDtsDr;
  static constexpr auto generate = sectab_GenDtsDr;
  static bool accepted(size_t length, uint8_t) { return length >= 5; }
  // D3 C7 87 DA 4C read as bits: 1101 is 13, 001111 is 15, 0001111 is 15, 00001111101101 is 0x3ED,
  // 001001 is 9, then 1 and 00.
  static constexpr Record k48kHz = {13, 0x0F, 15, 0x3ED, 9, true, 0};
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"D3 C7 87 DA", false, {}},
      {"D3 C7 87 DA 4C", true, k48kHz},
      {"D3 C7 87 DA 4C 01 02", true, {13, 0x0F, 15, 0x3ED, 9, true, 0, 2, {1, 2}}},
      {"FF FF FF FF FF", true, {15, 63, 127, 0x3FFF, 63, true, 3}},
  };
  // i_nblks has seven bits, so 0x80 sets the lowest bit of the field before it, seen as 0x40 in
  // the second byte. The refused length is 251 because 5 + 251 is 256.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {k48kHz, "D3 C7 87 DA 4C"},
      {{}, "00 00 00 00 00"},
      {{.i_nblks = 0x80}, "00 40 00 00 00", false},  // spills into bit_rate_code
      {{.i_additional_info_length = 251}, nullptr},
  };
};

}  // namespace

namespace zdtest::codecs {
using AvcHevcAudioCodecs = ::testing::Types<HevcVideo, AvcVideo, AvcTimingHrd, Mpeg4Audio,
                                            Mpeg2AacAudio, DvbAc3, EnhancedAc3, Dts>;
// The instantiation stays in the namespace that holds Codec and CodecName. A new descriptor struct
// must also join the type list above, or its rows are compiled but not run.
INSTANTIATE_TYPED_TEST_SUITE_P(AvcHevcAudio, Codec, AvcHevcAudioCodecs, CodecName);
}  // namespace zdtest::codecs

namespace {

using zdtest::DescriptorPtr;
using zdtest::payload;

// The longest descriptors the flag layouts allow decode and regenerate unchanged.
TEST(AvcHevcAudio, LongestAdditionalInfoRoundTrips) {
  // Hides the record types behind void pointers so that one loop serves several codecs. The decode
  // and generate of a case must agree on the type, since the compiler no longer checks it.
  struct Case {
    uint8_t tag;
    zdtest::Bytes head;
    void* (*decode)(sectab_descriptor_t*);
    sectab_descriptor_t* (*generate)(void*);
  };
  // The heads cover both extremes of the flag bytes: F0 and F7 announce every optional byte,
  // leaving 250 and 247 bytes of info, while 00 leaves 254. F7 omits only mixinfoexists.
  const Case cases[] = {
      {0x6A, zdtest::hex("F0 01 02 03 04"),
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeDvbAc3Dr(d); },
       [](void* r) { return sectab_GenDvbAc3Dr(static_cast<sectab_dvb_ac3_dr_t*>(r), false); }},
      {0x6A, zdtest::hex("00"),
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeDvbAc3Dr(d); },
       [](void* r) { return sectab_GenDvbAc3Dr(static_cast<sectab_dvb_ac3_dr_t*>(r), false); }},
      {0x7A, zdtest::hex("F7 01 02 03 04 05 06 07"),
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeEnhancedAc3Dr(d); },
       [](void* r) {
         return sectab_GenEnhancedAc3Dr(static_cast<sectab_enhanced_ac3_dr_t*>(r), false);
       }},
      {0x7B, zdtest::hex("D3 C7 87 DA 4C"),
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeDtsDr(d); },
       [](void* r) { return sectab_GenDtsDr(static_cast<sectab_dts_dr_t*>(r), false); }},
  };
  for (const Case& c : cases) {
    // Two cases share tag 0x6A, so the head is what tells them apart in a failure message.
    SCOPED_TRACE(zdtest::to_hex(c.head));
    // Padding bytes equal their own index, up to 254, so a lost or shifted byte shows in the
    // comparison.
    zdtest::Bytes bytes = c.head;
    while (bytes.size() < 255) bytes.push_back(static_cast<uint8_t>(bytes.size()));
    DescriptorPtr d = zdtest::descriptor(c.tag, bytes);
    void* record = c.decode(d.get());
    // Stops before generate, which would otherwise be handed a null record.
    ASSERT_NE(record, nullptr);
    DescriptorPtr again(c.generate(record));
    ASSERT_TRUE(again);
    EXPECT_EQ(zdtest::to_hex(payload(again.get())), zdtest::to_hex(bytes));
  }
}

// Flags that announce bytes beside the longest additional info go past 255 bytes: refused.
TEST(AvcHevcAudio, FlaggedBytesBesideTheLongestInfoAreRefused) {
  sectab_dvb_ac3_dr_t ac3{};
  ac3.i_additional_info_length = 254;
  // 1 flag byte and 254 of info give exactly 255, showing that the limit itself is allowed.
  DescriptorPtr longest(sectab_GenDvbAc3Dr(&ac3, false));
  ASSERT_TRUE(longest);
  EXPECT_EQ(longest->i_length, 255);
  ac3.b_mainid_flag = true;
  // The same record now needs 1 + 1 + 254 = 256 bytes, so a single flag tips it over.
  EXPECT_EQ(sectab_GenDvbAc3Dr(&ac3, false), nullptr);
  sectab_enhanced_ac3_dr_t eac3{};
  eac3.i_additional_info_length = 254;
  eac3.b_mixinfoexists = true;  // announces no byte
  DescriptorPtr mixing(sectab_GenEnhancedAc3Dr(&eac3, false));
  ASSERT_TRUE(mixing);
  EXPECT_EQ(mixing->i_length, 255);
  // Unlike mixinfoexists, this flag adds a byte, and the length that just passed must now fail.
  eac3.b_substream1_flag = true;
  EXPECT_EQ(sectab_GenEnhancedAc3Dr(&eac3, false), nullptr);
}

}  // namespace
