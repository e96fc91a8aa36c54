// The extension descriptor (0x7F): the container codec for the extension tags without a codec
// of their own, the codecs of the others (rows through the shared codec suite), and the rule
// that binds them: each extension codec takes only its own extension tag, and the container
// none of theirs, so a descriptor never caches a record of another kind.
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

using zdtest::extension::ExtensionCodec;
// The list is a function-local static, built on first use and shared by the tag lookup and both
// tests at the end. Each sample must decode and must begin with its codec's extension tag, since
// the lookup reads the tag from there. The T2, C2 and S2X delivery systems are listed here
// although they have no row struct in the typed list below.
const std::vector<ExtensionCodec>& extension_codecs() {
  // The lambdas capture nothing and only widen the result to void*, so decoders with different
  // record types fit one element type.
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
      {"T2-MI", "11 01 03 01",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeT2MiDr(d); }},
      {"AC-4", "15 00", [](sectab_descriptor_t* d) -> void* { return sectab_DecodeAc4Dr(d); }},
      {"network change notify", "07 00 01 00",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeNetworkChangeNotifyDr(d); }},
      {"target region", "09 67 62 72 F9 01",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeTargetRegionDr(d); }},
      {"target region name", "0A 67 62 72 65 6E 67 45 57 61 6C 65 73 01",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeTargetRegionNameDr(d); }},
      {"URI linkage", "13 02 00",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeUriLinkageDr(d); }},
      {"S2X delivery system", "17 08 43 01 17 50 00 01 92 83 00 27 50 00",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeS2xDeliverySystemDr(d); }},
      {"audio preselection", "19 08 0A 00",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeAudioPreselectionDr(d); }},
      {"TTML subtitling", "20 65 6E 67 00 00 00",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeTtmlSubtitlingDr(d); }},
      {"image icon", "00 11 F9 02 AA BB",
       [](sectab_descriptor_t* d) -> void* { return sectab_DecodeImageIconDr(d); }},
  };
  return codecs;
}
// Takes the tag from the first byte of each sample, so "06 82" claims 0x06. A codec missing from
// the list counts as having none, and the container would then be expected to accept its tag.
bool has_own_codec(uint8_t extension_tag) {
  for (const ExtensionCodec& c : extension_codecs())
    if (zdtest::hex(c.valid)[0] == extension_tag) return true;
  return false;
}

// Describes the container for the shared suite: the record keeps the extension tag, the number of
// bytes after it and the bytes themselves. In the rows here and below, a decode row with false
// expects a refusal, and a generate row with nullptr expects no descriptor.
struct Extension {
  using Record = sectab_extension_dr_t;
  static constexpr const char* kName = "Extension";
  static constexpr uint8_t kTag = 0x7F;
  // Empty because the extension tag is part of the container's own data. The other structs put
  // their tag here, and the length their accepted() receives counts only the bytes after it.
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeExtensionDr;
  static constexpr auto generate = sectab_GenExtensionDr;
  // With no prefix the fill byte lands on the extension tag itself, so it decides the outcome:
  // 0x00 belongs to the image icon codec and is refused, while 0xFF has no codec and passes from
  // one byte up.
  static bool accepted(size_t length, uint8_t fill) { return length >= 1 && !has_own_codec(fill); }
  // A lone tag is valid with an empty selector, but an empty body is not, as there is no tag to
  // read.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"05", true, {5}},  // SH delivery system: no codec of its own
      {"05 01 02", true, {5, 2, {1, 2}}},
      {"FF AA", true, {0xFF, 1, {0xAA}}},
      {"04 00 80 01", false, {}},  // the T2 delivery system codec's
  };
  // The generator refuses a tag with its own codec too, as 0x04 shows. The last row is a size
  // limit: one tag byte plus 255 selector bytes make 256, one more than the 8-bit descriptor
  // length can express.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{5, 2, {1, 2}}, "05 01 02"},
      {{0x80}, "80"},
      {{0x04, 3, {0, 0x80, 1}}, nullptr},
      {{0x05, 255}, nullptr},
  };
};

// The flags byte holds the mix type in bit 7, the classification in bits 6 to 2, a reserved bit,
// and the language flag in bit 0. 0x87 is therefore mix type 1, classification 1, language
// present.
struct SupplementaryAudio {
  using Record = sectab_supplementary_audio_dr_t;
  static constexpr const char* kName = "SupplementaryAudio";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "06";
  static constexpr auto decode = sectab_DecodeSupplementaryAudioDr;
  static constexpr auto generate = sectab_GenSupplementaryAudioDr;
  // A clear flags byte needs nothing after it. A set one announces a language code, so three more
  // bytes are required; whatever follows is private data.
  static bool accepted(size_t length, uint8_t fill) { return length >= (fill ? 4u : 1u); }
  // A trailing false marks bytes that decode but cannot be regenerated identically, because the
  // record does not keep reserved bits. 06 04 would come back as 06 06.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"06", false, {}},
      {"06 82", true, {.b_mix_type = true}},
      {"06 87 64 65 75", true, {true, 1, true, {'d', 'e', 'u'}}},  // audio description
      {"06 87 64 65", false, {}},
      {"06 06 AA", true, {false, 1, false, {}, 1, {0xAA}}},
      {"06 04", true, {.i_editorial_classification = 1}, false},  // reserved bit clear
  };
  // The zero record gives 0x02, as the reserved bit is written as one. Both refusals are one byte
  // too long: 1 + 1 + 254 = 256 without a language, 1 + 1 + 3 + 251 = 256 with one.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{true, 1, true, {'e', 'n', 'g'}}, "06 87 65 6E 67"},
      {{}, "06 02"},
      {{.i_private_data_length = 254}, nullptr},
      {{.b_language_code_present = true, .i_private_data_length = 251}, nullptr},
  };
};

// The text has no length field: it is whatever remains after the message id and the three language
// bytes, and may be empty.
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
  // 251 text bytes are one too many: tag, id and language take 5, and 5 + 251 = 256.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{2, {'f', 'r', 'a'}, 2, {'O', 'k'}}, "08 02 66 72 61 4F 6B"},
      {{}, "08 00 00 00 00"},
      {{.i_text_length = 251}, nullptr},
  };
};

// Three 16-bit big-endian identifiers and nothing else, so a body one byte short or one byte long
// is refused.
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
  // Each identifier has different high and low bytes, which exposes swapped bytes or fields.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x233A, 0x1004, 0x10BF}, "0B 23 3A 10 04 10 BF"},
      {{}, "0B 00 00 00 00 00 00"},
  };
};

// Three fixed bytes, then reserved bytes that the record keeps with their count instead of
// dropping.
struct T2Mi {
  using Record = sectab_t2mi_dr_t;
  static constexpr const char* kName = "T2Mi";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "11";
  static constexpr auto decode = sectab_DecodeT2MiDr;
  static constexpr auto generate = sectab_GenT2MiDr;
  static bool accepted(size_t length, uint8_t) { return length >= 3; }
  // The last row shows the masks: F9 gives 1 and FB gives 3 from their low three bits, and FF
  // gives true from its lowest bit.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"11 01 03", false, {}},
      {"11 01 03 01", true, {1, 3, true}},
      {"11 01 03 00 00 01", true, {1, 3, false, 2, {0, 1}}},
      {"11 F9 FB FF", true, {1, 3, true}, false},  // reserved bits set
  };
  // Tag and fixed bytes take 4, so 252 reserved bytes reach 256 and are refused.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, 3, true}, "11 01 03 01"},
      {{}, "11 00 00 00"},
      {{.i_reserved_length = 252}, nullptr},
  };
};

// Bit 7 of the first byte announces a configuration byte and bit 6 a table of contents with its
// own length byte. The remaining bytes are additional info.
struct Ac4 {
  using Record = sectab_ac4_dr_t;
  static constexpr const char* kName = "Ac4";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "15";
  static constexpr auto decode = sectab_DecodeAc4Dr;
  static constexpr auto generate = sectab_GenAc4Dr;
  // Bytes set announce a table of contents of 255 bytes, which never fits.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0 && length >= 1; }
  // In C0 C0 00 the second C0 is the configuration byte: its top bit is the third flag and the
  // next two bits give 2. The final 00 is an empty table of contents, which is valid.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"15", false, {}},
      {"15 00", true, {}},
      {"15 80 80", true, {true, false, true, 0}},
      {"15 80", false, {}},
      {"15 40 02 AA BB CC", true, {false, true, false, 0, 2, {0xAA, 0xBB}, 1, {0xCC}}},
      {"15 40 03 AA BB", false, {}},
      {"15 C0 C0 00", true, {true, true, true, 2}},
      {"15 3F", true, {}, false},  // reserved bits set
  };
  // A table of 252 bytes fills the body exactly (1 + 1 + 1 + 252 = 255), so the additional info
  // pushes it over. Without a table, 1 + 1 + 254 = 256 is refused.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{true, false, true, 0}, "15 80 80"},
      {{}, "15 00"},
      {{.b_ac4_toc_flag = true, .i_ac4_dsi_toc_length = 252, .i_additional_info_length = 2},
       nullptr},
      {{.i_additional_info_length = 254}, nullptr},
  };
};

// Changes of all cells lie in one flat array, and each cell holds its id, the index of its first
// change and its number of changes. On the wire the changes are nested in the cells instead,
// behind a loop length in bytes.
struct NetworkChangeNotify {
  using Record = sectab_network_change_notify_dr_t;
  static constexpr const char* kName = "NetworkChangeNotify";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "07";
  static constexpr auto decode = sectab_DecodeNetworkChangeNotifyDr;
  static constexpr auto generate = sectab_GenNetworkChangeNotifyDr;
  // Bytes clear: cells of three bytes without changes; set: a loop of 255 bytes never fits.
  static bool accepted(size_t length, uint8_t fill) { return fill ? length == 0 : length % 3 == 0; }
  // One change of 12 bytes, hence loop length 0x0C: two bytes, a 5-byte start, a 3-byte duration,
  // a packed byte and a message id. The packed 0x21 is category 1, invariant flag clear, change
  // type 1.
  static constexpr Record kRetune = {
      1, {{1, 0, 1}}, 1, {{1, 2, 0xE45F120000, 0x003000, 1, false, 1, 5}}};
  // The same change with the invariant flag set, which turns the packed byte into 0x31 and adds
  // two 16-bit identifiers, so the loop grows from 12 to 16 bytes (0x10).
  static constexpr Record kInvariant = {
      1, {{1, 0, 1}}, 1, {{1, 2, 0xE45F120000, 0x003000, 1, true, 1, 5, 0x1004, 0x233A}}};
  // A loop must end exactly at the end of a change: 0x0C with one byte missing and 0x0D with one
  // byte left over are both refused. In the two-cell row the second cell still starts at index 0,
  // as the first one has no changes.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"07", true, {}},
      {"07 00 01", false, {}},
      {"07 00 01 00", true, {1, {{1, 0, 0}}}},
      {"07 00 01 0C 01 02 E4 5F 12 00 00 00 30 00 21 05", true, kRetune},
      {"07 00 01 10 01 02 E4 5F 12 00 00 00 30 00 31 05 10 04 23 3A", true, kInvariant},
      {"07 00 01 0C 01 02 E4 5F 12 00 00 00 30 00 21", false, {}},
      {"07 00 01 0D 01 02 E4 5F 12 00 00 00 30 00 21 05 00", false, {}},
      {"07 00 01 00 00 02 0C 01 02 E4 5F 12 00 00 00 30 00 21 05",
       true,
       {2, {{1, 0, 0}, {2, 0, 1}}, 1, {{1, 2, 0xE45F120000, 0x003000, 1, false, 1, 5}}}},
  };
  // A cell pointing at a change beyond the number in use is refused. 85 cells are too many even
  // without changes: 1 + 85 * 3 = 256.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {kRetune, "07 00 01 0C 01 02 E4 5F 12 00 00 00 30 00 21 05"},
      {{}, "07"},
      {kInvariant, "07 00 01 10 01 02 E4 5F 12 00 00 00 30 00 31 05 10 04 23 3A"},
      {{.i_cells_number = 1, .p_cells = {{1, 0, 1}}}, nullptr},  // no change in use
      {{.i_cells_number = 85}, nullptr},
  };
};

// A region's first byte holds a country flag in bit 2 and the depth in the low two bits. Depths 1
// and 2 add one byte each, depth 3 a further two.
struct TargetRegion {
  using Record = sectab_target_region_dr_t;
  static constexpr const char* kName = "TargetRegion";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "09";
  static constexpr auto decode = sectab_DecodeTargetRegionDr;
  static constexpr auto generate = sectab_GenTargetRegionDr;
  // Bytes clear: one-byte regions; set: regions of eight bytes (a country code, depth 3).
  static bool accepted(size_t length, uint8_t fill) {
    // The minimum is tested first because length is unsigned: with fewer than three bytes the
    // subtraction would wrap. The eight bytes are 1 for the flags, 3 for the country and 1 + 1 + 2
    // for the codes.
    return length >= 3 && (fill == 0 || (length - 3) % 8 == 0);
  }
  // FB asks for depth 3 without a country, so four code bytes must follow and a single one is
  // refused. F8 is depth 0 and takes no code bytes, so the next region starts at once.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"09 67 62", false, {}},
      {"09 67 62 72", true, {{'g', 'b', 'r'}}},
      {"09 67 62 72 F9 01", true, {{'g', 'b', 'r'}, 1, {{false, {}, 1, 1}}}},
      {"09 67 62 72 FF 66 72 61 01 02 00 03",
       true,
       {{'g', 'b', 'r'}, 1, {{true, {'f', 'r', 'a'}, 3, 1, 2, 3}}}},
      {"09 67 62 72 FB 01", false, {}},
      {"09 67 62 72 F8 FA 01 02", true, {{'g', 'b', 'r'}, 2, {{}, {false, {}, 2, 1, 2}}}},
      {"09 67 62 72 01 05", true, {{'g', 'b', 'r'}, 1, {{false, {}, 1, 5}}}, false},
  };
  // Zeroed regions have depth 0 and take one byte each, so 252 of them give 1 + 3 + 252 = 256.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{{'d', 'e', 'u'}, 1, {{false, {}, 2, 4, 5}}}, "09 64 65 75 FA 04 05"},
      {{}, "09 00 00 00"},
      {{.i_regions_number = 252}, nullptr},
  };
};

// A region's first byte packs the depth in the top two bits and the name length in the low six:
// 0x45 is depth 1 with five characters. The codes come after the name.
struct TargetRegionName {
  using Record = sectab_target_region_name_dr_t;
  static constexpr const char* kName = "TargetRegionName";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "0A";
  static constexpr auto decode = sectab_DecodeTargetRegionNameDr;
  static constexpr auto generate = sectab_GenTargetRegionNameDr;
  // Bytes clear: regions of two bytes; set: depth 3 with a 63-byte name, 68 bytes.
  static bool accepted(size_t length, uint8_t fill) {
    // The 68 bytes are 1 + 63 for the name and 1 + 1 + 2 for the codes. Checking for six bytes
    // first keeps the unsigned subtraction from wrapping.
    return length >= 6 && (length - 6) % (fill ? 68 : 2) == 0;
  }
  // The last two rows run out of bytes in different places: one inside a five-character name, the
  // other after the first of the two codes that depth 2 needs.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"0A 67 62 72 65 6E", false, {}},
      {"0A 67 62 72 65 6E 67", true, {{'g', 'b', 'r'}, {'e', 'n', 'g'}}},
      {"0A 67 62 72 65 6E 67 45 57 61 6C 65 73 01",
       true,
       {{'g', 'b', 'r'}, {'e', 'n', 'g'}, 1, {{1, 5, {'W', 'a', 'l', 'e', 's'}, 1}}}},
      {"0A 67 62 72 65 6E 67 C3 43 61 72 01 02 00 03",
       true,
       {{'g', 'b', 'r'}, {'e', 'n', 'g'}, 1, {{3, 3, {'C', 'a', 'r'}, 1, 2, 3}}}},
      {"0A 67 62 72 65 6E 67 45 57 61 6C", false, {}},
      {"0A 67 62 72 65 6E 67 83 43 61 72 01", false, {}},
  };
  // A 64-character name does not fit the six-bit length. An empty region still takes two bytes, so
  // 125 of them need 1 + 6 + 250 = 257, while 124 would fill 255 exactly.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{{'g', 'b', 'r'}, {'e', 'n', 'g'}, 1, {{2, 2, {'N', 'I'}, 1, 4}}},
       "0A 67 62 72 65 6E 67 82 4E 49 01 04"},
      {{}, "0A 00 00 00 00 00 00"},
      {{.i_regions_number = 1, .p_regions = {{1, 64}}}, nullptr},
      {{.i_regions_number = 125}, nullptr},
  };
};

// The linkage type decides the layout after the URI: in these rows types 0 and 1 carry a 16-bit
// polling interval, types 2 and 3 do not, and the rest is private data.
struct UriLinkage {
  using Record = sectab_uri_linkage_dr_t;
  static constexpr const char* kName = "UriLinkage";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "13";
  static constexpr auto decode = sectab_DecodeUriLinkageDr;
  static constexpr auto generate = sectab_GenUriLinkageDr;
  // Bytes clear: type 0x00 with an empty URI and its polling interval; set: a URI of 255 bytes.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0 && length >= 4; }
  // 13 00 00 00 is refused because type 0 needs both interval bytes and only one is there. With
  // type 3, AA BB in the same position is private data.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"13 00", false, {}},
      {"13 02 00", true, {2}},
      {"13 00 00 00 3C", true, {0, 0, {}, 60}},
      {"13 00 00 00", false, {}},
      {"13 01 03 61 62 63 00 0A FF", true, {1, 3, {'a', 'b', 'c'}, 10, 1, {0xFF}}},
      {"13 03 03 61 62", false, {}},
      {"13 03 01 78 AA BB", true, {3, 1, {'x'}, 0, 2, {0xAA, 0xBB}}},  // DVB-I: no interval
  };
  // The interval of a type 2 record is left out, not refused; the false marks that decoding cannot
  // bring the 7 back. The refused rows are type 0, where the interval's two bytes also count
  // towards 255.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, 3, {'a', 'b', 'c'}, 10, 1, {0xFF}}, "13 01 03 61 62 63 00 0A FF"},
      {{.i_uri_linkage_type = 2}, "13 02 00"},
      {{.i_uri_linkage_type = 2, .i_min_polling_interval = 7}, "13 02 00", false},
      {{.i_uri_length = 253}, nullptr},
      {{.i_uri_length = 252, .i_private_data_length = 1}, nullptr},
  };
};

// The count sits in the top five bits of the first byte. Each preselection has an id and a
// rendering value in one byte, then eight flags, of which the low four announce optional fields in
// a fixed order: language, message id, auxiliary components, future extension.
struct AudioPreselection {
  using Record = sectab_audio_preselection_dr_t;
  static constexpr const char* kName = "AudioPreselection";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "19";
  static constexpr auto decode = sectab_DecodeAudioPreselectionDr;
  static constexpr auto generate = sectab_GenAudioPreselectionDr;
  // Bytes clear: no preselection, one byte; set: 31 preselections of 46 bytes never fit.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0 && length == 1; }
  // In 06 05 40 01 02 the flags 0x06 announce a message id (5) and auxiliary components; the top
  // three bits of 0x40 give two of them, tags 1 and 2. The preselections must use up the body
  // exactly, so both a missing one and a spare byte are refused.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"19", false, {}},
      {"19 00", true, {}},
      {"19 08 0A 00", true, {1, {{1, 2}}}},
      {"19 08 0A 88 65 6E 67",
       true,
       {1, {{1, 2, true, false, false, false, true, false, false, false, {'e', 'n', 'g'}}}}},
      {"19 08 0A 06 05 40 01 02",
       true,
       {1, {{1, 2, false, false, false, false, false, true, true, false, {}, 5, 2, {1, 2}}}}},
      {"19 08 0A 01 03 AA BB CC",
       true,
       {1,
        {{1,
          2,
          false,
          false,
          false,
          false,
          false,
          false,
          false,
          true,
          {},
          0,
          0,
          {},
          3,
          {0xAA, 0xBB, 0xCC}}}}},
      {"19 10 0A 00", false, {}},
      {"19 08 0A 00 00", false, {}},
      {"19 08 0A 88 65 6E", false, {}},
      {"19 0F 0A 00", true, {1, {{1, 2}}}, false},  // reserved bits set
  };
  // 0x21 is id 4 in the top five bits and rendering 1 in the low three. 32 preselections overflow
  // the five-bit count and 8 components the three-bit one, the latter refused even though its flag
  // is clear.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, {{1, 2}}}, "19 08 0A 00"},
      {{}, "19 00"},
      {{2, {{3, 0, true}, {4, 1, false, true}}}, "19 10 18 80 21 40"},
      {{32}, nullptr},
      {{1, {{.i_num_aux_components = 8}}}, nullptr},
  };
};

// After the language, 0x09 packs purpose 2 in six bits and suitability 1 in two. The next byte has
// the font flag in bit 7, the qualifier flag in bit 6 and the profile count in the low four bits.
struct TtmlSubtitling {
  using Record = sectab_ttml_subtitling_dr_t;
  static constexpr const char* kName = "TtmlSubtitling";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "20";
  static constexpr auto decode = sectab_DecodeTtmlSubtitlingDr;
  static constexpr auto generate = sectab_GenTtmlSubtitlingDr;
  // Bytes clear: six bytes and reserved ones; set: 255 fonts never fit.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0 && length >= 6; }
  // Uses every optional part at once, so the order profiles, qualifier, fonts, text, reserved
  // bytes is checked in both directions. 0xC1 sets both flags and a count of one profile.
  static constexpr Record kFull = {{'e', 'n', 'g'}, 2, 1,          true, true,  1, {1}, 0x2A, 2,
                                   {1, 5},          2, {'H', 'i'}, 1,    {0xFF}};
  // Announced counts must be covered by bytes: three fonts with one id, or three characters with
  // two, are refused. Font id 0x81 decodes as 1, since its top bit is reserved.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"20 65 6E 67 00 00", false, {}},
      {"20 65 6E 67 00 00 00", true, {{'e', 'n', 'g'}}},
      {"20 65 6E 67 09 02 01 02 00", true, {{'e', 'n', 'g'}, 2, 1, false, false, 2, {1, 2}}},
      {"20 65 6E 67 09 C1 01 00 00 00 2A 02 01 05 02 48 69 FF", true, kFull},
      {"20 65 6E 67 09 80 03 01", false, {}},
      {"20 65 6E 67 09 00 03 48 69", false, {}},
      {"20 65 6E 67 09 80 01 81 00",
       true,
       {{'e', 'n', 'g'}, 2, 1, true, false, 0, {}, 0, 1, {1}},
       false},  // the reserved bit of a font id set
  };
  // The fixed part takes 7 bytes including the tag, so 249 characters make 256. A profile count of
  // 16 does not fit its four bits.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{{'e', 'n', 'g'}}, "20 65 6E 67 00 00 00"},
      {kFull, "20 65 6E 67 09 C1 01 00 00 00 2A 02 01 05 02 48 69 FF"},
      {{.i_text_length = 249}, nullptr},
      {{.i_dvb_ttml_profile_count = 16}, nullptr},
  };
};

// An icon can be split over several descriptors. Part number and last number share the first byte;
// only part 0 carries transport mode, position and type, while later parts go straight from the
// icon id to their data.
struct ImageIcon {
  using Record = sectab_image_icon_dr_t;
  static constexpr const char* kName = "ImageIcon";
  static constexpr uint8_t kTag = 0x7F;
  static constexpr const char* kPrefix = "00";
  static constexpr auto decode = sectab_DecodeImageIconDr;
  static constexpr auto generate = sectab_GenImageIconDr;
  // Bytes clear: a first part with an empty type and no data, five bytes; set: a later part
  // announcing 255 bytes of data.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0 && length == 5; }
  // The data is just two bytes and need not be a whole image, as the codec treats it as opaque.
  static constexpr Record kPng = {
      0, 0,           1, 0, false, 0, 0, 0, 9, {'i', 'm', 'a', 'g', 'e', '/', 'p', 'n', 'g'},
      2, {0x89, 0x50}};
  // The third byte starts with a two-bit mode: 0x1F is mode 0 with inline data, 0x5F mode 1 with a
  // URL. 0x2B sets the position flag and system 2, and 12 34 56 splits into two 12-bit values,
  // 0x123 and 0x456. Bytes left after the data are refused.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"00 00 F9", false, {}},
      {"00 00 F9 1F 09 69 6D 61 67 65 2F 70 6E 67 02 89 50", true, kPng},
      {"00 00 F9 1F 09 69 6D 61 67 65 2F 70 6E 67 02 89", false, {}},
      {"00 01 F9 5F 03 61 2F 62 03 78 2E 79",
       true,
       {0, 1, 1, 1, false, 0, 0, 0, 3, {'a', '/', 'b'}, 0, {}, 3, {'x', '.', 'y'}}},
      {"00 00 F9 2B 12 34 56 00 00", true, {0, 0, 1, 0, true, 2, 0x123, 0x456}},
      {"00 00 F9 2B 12 34", false, {}},
      {"00 11 F9 02 AA BB",
       true,
       {.i_descriptor_number = 1,
        .i_last_descriptor_number = 1,
        .i_icon_id = 1,
        .i_icon_data_length = 2,
        .i_icon_data = {0xAA, 0xBB}}},
      {"00 11 F9 02 AA", false, {}},
      {"00 11 F9 02 AA BB CC", false, {}},
      {"00 00 F9 9F 00", true, {0, 0, 1, 2}},         // a reserved transport mode: the type alone
      {"00 00 01 00 00 00", true, {0, 0, 1}, false},  // reserved bits clear
  };
  // A type length on a later part is dropped, not refused. 252 data bytes there make 1 + 1 + 1 + 1
  // + 252 = 256. The URL length of 250 is refused even though mode 0 would not write a URL.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {kPng, "00 00 F9 1F 09 69 6D 61 67 65 2F 70 6E 67 02 89 50"},
      {{}, "00 00 F8 1F 00 00"},
      {{.i_descriptor_number = 2, .i_last_descriptor_number = 3, .i_icon_type_length = 1},
       "00 23 F8 00",
       false},  // a later part carries no type
      {{.i_descriptor_number = 1, .i_icon_data_length = 252}, nullptr},
      {{.i_url_length = 250}, nullptr},
  };
};
}  // namespace

namespace zdtest::codecs {
using ExtensionCodecs =
    ::testing::Types<Extension, SupplementaryAudio, Message, ServiceRelocated, T2Mi, Ac4,
                     NetworkChangeNotify, TargetRegion, TargetRegionName, UriLinkage,
                     AudioPreselection, TtmlSubtitling, ImageIcon>;
// Only structs named in the type list run: a new one that is left out still compiles, but its rows
// are never checked.
INSTANTIATE_TYPED_TEST_SUITE_P(Extension, Codec, ExtensionCodecs, CodecName);
}  // namespace zdtest::codecs

namespace {

// All these codecs share descriptor tag 0x7F, so the extension tag in the first body byte is all
// that tells them apart. The container's decoder is passed separately, as it is not in the list.
TEST(ExtensionTags, EachCodecTakesOnlyItsOwnExtensionTag) {
  zdtest::extension::expect_each_codec_takes_only_its_own_extension_tag(0x7F, extension_codecs(),
                                                                        &sectab_DecodeExtensionDr);
}

// The container needs a sample of its own here. It must start with a tag that has no codec in the
// list, such as 0x05; once that tag gets one, this sample has to change.
TEST(ExtensionTags, NoDescriptorCachesAnotherCodecsRecord) {
  zdtest::extension::expect_no_descriptor_caches_another_codecs_record(
      0x7F, extension_codecs(), &sectab_DecodeExtensionDr, "05 01 02");
}

}  // namespace
