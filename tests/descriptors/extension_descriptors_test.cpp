// The extension descriptor (0x7F): the container codec for the extension tags without a codec
// of their own, the codecs of the others (rows through the shared codec suite), and the rule
// that binds them: each extension codec takes only its own extension tag, and the container
// none of theirs, so a descriptor never caches a record of another kind.
#include <zederi9/zederi9.h>

#include <vector>

#include "descriptors/codec_suite.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::DescriptorPtr;
using zdtest::codecs::DecodeRow;
using zdtest::codecs::GenerateRow;

// Every extension codec: a valid payload (its extension tag first) and its decoder.
struct ExtensionCodec {
  const char* name;
  const char* valid;
  void* (*decode)(sectab_descriptor_t*);
};
const std::vector<ExtensionCodec>& extension_codecs() {
  static const std::vector<ExtensionCodec> codecs = {
      {"T2 delivery system", "04 00 80 01",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeT2DeliverySystemDr(d); }},
      {"supplementary audio", "06 82",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeSupplementaryAudioDr(d); }},
      {"message", "08 01 65 6E 67",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeMessageDr(d); }},
      {"service relocated", "0B 00 01 00 02 00 03",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeServiceRelocatedDr(d); }},
      {"C2 delivery system", "0D 01 02 1A 8D 2F 00 5A",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeC2DeliverySystemDr(d); }},
      {"T2-MI", "11 F9 FB FF",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeT2MiDr(d); }},
      {"AC-4", "15 3F", [](sectab_descriptor_t* d) -> void* { return sectab_DecodeAc4Dr(d); }},
  };
  return codecs;
}
bool has_own_codec(uint8_t extension_tag) {
  for (const ExtensionCodec& c : extension_codecs())
    if (zdtest::hex(c.valid)[0] == extension_tag) return true;
  return false;
}

struct Extension {
  using Record = sectab_extension_dr_t;
  static constexpr const char* kName = "Extension";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeExtensionDr;
  static constexpr auto generate = sectab_GenExtensionDr;
  static bool accepted(size_t length, uint8_t fill) { return length >= 1 && !has_own_codec(fill); }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"05", true, {5}},  // SH delivery system: no codec of its own
      {"05 01 02", true, {5, 2, {1, 2}}},
      {"FF AA", true, {0xFF, 1, {0xAA}}},
      {"04 00 80 01", false, {}},  // the T2 delivery system codec's
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{5, 2, {1, 2}}, "05 01 02"},
      {{0x80}, "80"},
      {{0x04, 3, {0, 0x80, 1}}, nullptr},
      {{0x05, 255}, nullptr},
  };
};

struct SupplementaryAudio {
  using Record = sectab_supplementary_audio_dr_t;
  static constexpr const char* kName = "SupplementaryAudio";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "06";
  static constexpr auto decode = sectab_DecodeSupplementaryAudioDr;
  static constexpr auto generate = sectab_GenSupplementaryAudioDr;
  static bool accepted(size_t length, uint8_t fill) { return length >= (fill ? 4u : 1u); }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"06", false, {}},
      {"06 82", true, {.b_mix_type = true}},
      {"06 87 64 65 75", true, {true, 1, true, {'d', 'e', 'u'}}},  // audio description
      {"06 87 64 65", false, {}},
      {"06 06 AA", true, {false, 1, false, {}, 1, {0xAA}}},
      {"06 04", true, {.i_editorial_classification = 1}, false},  // reserved bit clear
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{true, 1, true, {'e', 'n', 'g'}}, "06 87 65 6E 67"},
      {{}, "06 02"},
      {{.i_private_data_length = 254}, nullptr},
      {{.b_language_code_present = true, .i_private_data_length = 251}, nullptr},
  };
};

struct Message {
  using Record = sectab_message_dr_t;
  static constexpr const char* kName = "Message";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "08";
  static constexpr auto decode = sectab_DecodeMessageDr;
  static constexpr auto generate = sectab_GenMessageDr;
  static bool accepted(size_t length, uint8_t) { return length >= 4; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"08 01 65 6E", false, {}},
      {"08 01 65 6E 67", true, {1, {'e', 'n', 'g'}}},
      {"08 01 65 6E 67 48 69", true, {1, {'e', 'n', 'g'}, 2, {'H', 'i'}}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{2, {'f', 'r', 'a'}, 2, {'O', 'k'}}, "08 02 66 72 61 4F 6B"},
      {{}, "08 00 00 00 00"},
      {{.i_text_length = 251}, nullptr},
  };
};

struct ServiceRelocated {
  using Record = sectab_service_relocated_dr_t;
  static constexpr const char* kName = "ServiceRelocated";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "0B";
  static constexpr auto decode = sectab_DecodeServiceRelocatedDr;
  static constexpr auto generate = sectab_GenServiceRelocatedDr;
  static bool accepted(size_t length, uint8_t) { return length == 6; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"0B 00 01 00 02 00", false, {}},
      {"0B 00 01 00 02 00 03", true, {1, 2, 3}},
      {"0B 00 01 00 02 00 03 00", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x233A, 0x1004, 0x10BF}, "0B 23 3A 10 04 10 BF"},
      {{}, "0B 00 00 00 00 00 00"},
  };
};

struct T2Mi {
  using Record = sectab_t2mi_dr_t;
  static constexpr const char* kName = "T2Mi";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "11";
  static constexpr auto decode = sectab_DecodeT2MiDr;
  static constexpr auto generate = sectab_GenT2MiDr;
  static bool accepted(size_t length, uint8_t) { return length >= 3; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"11 F9 FB", false, {}},
      {"11 F9 FB FF", true, {1, 3, true}},
      {"11 F9 FB FE 00 01", true, {1, 3, false, 2, {0, 1}}},
      {"11 01 03 01", true, {1, 3, true}, false},  // reserved bits clear
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, 3, true}, "11 F9 FB FF"},
      {{}, "11 F8 F8 FE"},
      {{.i_reserved_length = 252}, nullptr},
  };
};

struct Ac4 {
  using Record = sectab_ac4_dr_t;
  static constexpr const char* kName = "Ac4";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "15";
  static constexpr auto decode = sectab_DecodeAc4Dr;
  static constexpr auto generate = sectab_GenAc4Dr;
  // Bytes set announce a table of contents of 255 bytes, which never fits.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0 && length >= 1; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"15", false, {}},
      {"15 3F", true, {}},
      {"15 BF 9F", true, {true, false, true, 0}},
      {"15 BF", false, {}},
      {"15 7F 02 AA BB CC", true, {false, true, false, 0, 2, {0xAA, 0xBB}, 1, {0xCC}}},
      {"15 7F 03 AA BB", false, {}},
      {"15 FF DF 00", true, {true, true, true, 2}},
      {"15 00", true, {}, false},  // reserved bits clear
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{true, false, true, 0}, "15 BF 9F"},
      {{}, "15 3F"},
      {{.b_ac4_toc_flag = true, .i_ac4_dsi_toc_length = 252, .i_additional_info_length = 2},
       nullptr},
      {{.i_additional_info_length = 254}, nullptr},
  };
};
}  // namespace

namespace zdtest::codecs {
using ExtensionCodecs =
    ::testing::Types<Extension, SupplementaryAudio, Message, ServiceRelocated, T2Mi, Ac4>;
INSTANTIATE_TYPED_TEST_SUITE_P(Extension, Codec, ExtensionCodecs, CodecName);
}  // namespace zdtest::codecs

namespace {

// Each extension codec refuses its payload under every other extension tag, and the container
// refuses it under its own.
TEST(ExtensionTags, EachCodecTakesOnlyItsOwnExtensionTag) {
  for (const ExtensionCodec& c : extension_codecs()) {
    SCOPED_TRACE(c.name);
    const zdtest::Bytes valid = zdtest::hex(c.valid);
    for (unsigned tag = 0; tag <= 0xFF; ++tag) {
      zdtest::Bytes bytes = valid;
      bytes[0] = static_cast<uint8_t>(tag);
      DescriptorPtr d = zdtest::descriptor(0x7F, bytes);
      EXPECT_EQ(c.decode(d.get()) != nullptr, tag == valid[0]) << "extension tag " << tag;
    }
    DescriptorPtr own = zdtest::descriptor(0x7F, valid);
    EXPECT_EQ(sectab_DecodeExtensionDr(own.get()), nullptr);
    EXPECT_EQ(own->p_decoded, nullptr);
    DescriptorPtr empty = zdtest::descriptor(0x7F, zdtest::Bytes{});
    EXPECT_EQ(c.decode(empty.get()), nullptr);
  }
}

// A descriptor decoded by the container is not handed to an extension codec as its record, and
// the other way round.
TEST(ExtensionTags, NoDescriptorCachesAnotherCodecsRecord) {
  for (const ExtensionCodec& c : extension_codecs()) {
    SCOPED_TRACE(c.name);
    DescriptorPtr d = zdtest::descriptor(0x7F, c.valid);
    void* own = c.decode(d.get());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(sectab_DecodeExtensionDr(d.get()), nullptr);
    EXPECT_EQ(c.decode(d.get()), own);
    DescriptorPtr other = zdtest::descriptor(0x7F, "05 01 02");
    ASSERT_NE(sectab_DecodeExtensionDr(other.get()), nullptr);
    EXPECT_EQ(c.decode(other.get()), nullptr);
  }
}

}  // namespace
