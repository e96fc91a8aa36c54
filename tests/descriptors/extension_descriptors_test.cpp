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

}  // namespace

namespace zdtest::codecs {
using ExtensionCodecs = ::testing::Types<Extension>;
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
