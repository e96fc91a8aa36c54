// The service information descriptors of ETSI EN 300 468 added beside the first codecs: service
// move (0x60), scrambling (0x65), ECM repetition rate (0x78), ancillary data (0x6B), adaptation
// field data (0x70), service identifier (0x71), TVA id (0x75) and the multilingual names
// (0x5B, 0x5D, 0x5E; the bouquet name 0x5C shares the network name's body), transport stream
// (0x67), DSNG (0x68), FTA content management (0x7E) and service availability (0x72). Rows built
// from the layouts of the standard, through the shared codec suite.
#include <zederi9/zederi9.h>

#include "descriptors/codec_suite.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::codecs::DecodeRow;
using zdtest::codecs::GenerateRow;

// Each codec under test is described by a type made only of static members, which the typed suite
// instantiated near the end takes as its parameter. Nothing here runs by itself: a new codec needs
// the same set of members and a place in the type list.
struct ServiceMove {
  using Record = sectab_service_move_dr_t;
  static constexpr const char* kName = "ServiceMove";
  static constexpr uint8_t kTag = 0x60;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeServiceMoveDr;
  static constexpr auto generate = sectab_GenServiceMoveDr;
  // Tells which payload lengths the decoder has to accept. Three 16-bit fields make exactly six
  // bytes, so the five-byte and seven-byte rows below are both refused: neither a short payload
  // nor a trailing byte is tolerated.
  static bool accepted(size_t length, uint8_t) { return length == 6; }
  // A row holds the payload in hexadecimal, whether the decoder accepts it, and the record
  // expected. Fields are big-endian and listed in record order: 12 34 gives 0x1234. Refused rows
  // leave the record empty.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"00 01 00 02 00", false, {}},
      {"00 01 00 02 00 03", true, {1, 2, 3}},
      {"FF FF 12 34 AB CD", true, {0xFFFF, 0x1234, 0xABCD}},
      {"00 01 00 02 00 03 00", false, {}},
  };
  // The other direction: a record and the payload it must produce. An all-zero record is valid
  // here and still gives the full six bytes.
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
  // The payload is the mode byte alone, and its value is never a reason to refuse it.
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
  // Two 16-bit fields are required; whatever follows them is private data, so there is no upper
  // limit here. The most a descriptor can carry, 255 bytes, leaves 251 private ones.
  static bool accepted(size_t length, uint8_t) { return length >= 4; }
  // In the last row 01 F4 is 500, and the two bytes after it become a private length of 2 with
  // their values. With exactly four bytes the private length stays 0.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"0B 00 00", false, {}},
      {"0B 00 00 64", true, {0x0B00, 100}},
      {"18 63 01 F4 AA BB", true, {0x1863, 500, 2, {0xAA, 0xBB}}},
  };
  // A null expected payload means that the generator must refuse the record. In the last row 4 +
  // 252 is 256 bytes, one more than the 8-bit descriptor length can express.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x0100, 250}, "01 00 00 FA"},
      {{0x0100, 250, 1, {0x5A}}, "01 00 00 FA 5A"},
      {{0x0100, 250, 252}, nullptr},  // more private bytes than the record holds
  };
};

// The two one-byte identifier descriptors share their rows: every value, one byte.
template <class R>
struct IdentifierRows {
  static bool accepted(size_t length, uint8_t) { return length == 1; }
  // These rows initialise R from a single value, so they fit only a record whose first field is
  // the identifier byte.
  static constexpr DecodeRow<R> kDecodeRows[] = {
      {"", false, {}},
      {"05", true, {0x05}},
      {"FF", true, {0xFF}},
      {"01 00", false, {}},
  };
  static constexpr GenerateRow<R> kGenerateRows[] = {
      {{0x08}, "08"},
      {{}, "00"},
  };
};

// The length rule and both row tables are inherited; only the names, the tag and the codec
// functions are its own. The record type is passed to the base because a base template cannot see
// the Record alias of the type deriving from it.
struct AncillaryData : IdentifierRows<sectab_ancillary_data_dr_t> {
  using Record = sectab_ancillary_data_dr_t;
  static constexpr const char* kName = "AncillaryData";
  static constexpr uint8_t kTag = 0x6B;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeAncillaryDataDr;
  static constexpr auto generate = sectab_GenAncillaryDataDr;
};

struct AdaptationFieldData : IdentifierRows<sectab_adaptation_field_data_dr_t> {
  using Record = sectab_adaptation_field_data_dr_t;
  static constexpr const char* kName = "AdaptationFieldData";
  static constexpr uint8_t kTag = 0x70;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeAdaptationFieldDataDr;
  static constexpr auto generate = sectab_GenAdaptationFieldDataDr;
};

struct ServiceIdentifier {
  using Record = sectab_service_identifier_dr_t;
  static constexpr const char* kName = "ServiceIdentifier";
  static constexpr uint8_t kTag = 0x71;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeServiceIdentifierDr;
  static constexpr auto generate = sectab_GenServiceIdentifierDr;
  // The identifier is taken as plain bytes, so any length is valid, including none.
  static bool accepted(size_t, uint8_t) { return true; }
  // The record keeps a count and the bytes, with no terminating zero: three characters give a
  // count of 3. An empty payload is a valid record with count 0, not a failure.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"74 76 31", true, {3, {'t', 'v', '1'}}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{2, {'a', 'b'}}, "61 62"},
      {{}, ""},
  };
};

struct TvaId {
  using Record = sectab_tva_id_dr_t;
  static constexpr const char* kName = "TvaId";
  static constexpr uint8_t kTag = 0x75;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeTvaIdDr;
  static constexpr auto generate = sectab_GenTvaIdDr;
  // Each entry takes three bytes: a 16-bit id, then a byte whose low three bits are the status. An
  // empty list is valid; one or two bytes left over are not.
  static bool accepted(size_t length, uint8_t) { return length % 3 == 0; }
  // FC is 1111 1100 in binary, so its low three bits give status 4, and F9 gives 1. In the last
  // row 05 gives status 5 but would be written back as FD; the final false marks a payload that
  // does not regenerate byte for byte.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"12 34", false, {}},
      {"12 34 FC", true, {1, {{0x1234, 4}}}},
      {"12 34 FC 00 01 F9", true, {2, {{0x1234, 4}, {1, 1}}}},
      {"12 34 FC 00", false, {}},
      // The reserved bits are not part of the record; they are written as 1.
      {"00 07 05", true, {1, {{7, 5}}}, false},
  };
  // Status 2 under five reserved one bits is 1111 1010, FA. The limit is 85 entries, 85 * 3 = 255
  // bytes; 86 would need 258, so the generator refuses on the count alone.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, {{0xABCD, 2}}}, "AB CD FA"},
      {{}, ""},
      {{86}, nullptr},
  };
};

// The multilingual names: the rows give each entry's language, lengths and offsets, and the
// names' bytes one after the other.
struct MultilingualNetworkName {
  using Record = sectab_multilingual_network_name_dr_t;
  static constexpr const char* kName = "MultilingualNetworkName";
  static constexpr uint8_t kTag = 0x5B;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeMultilingualNetworkNameDr;
  static constexpr auto generate = sectab_GenMultilingualNetworkNameDr;
  // A fill byte of 0 makes entries of three zero bytes and an empty name.
  static bool accepted(size_t length, uint8_t fill) {
    // With a zero fill every four bytes are one complete entry. With a fill such as 0xFF the
    // fourth byte announces a 255-byte name that cannot fit, so only the empty payload passes. The
    // rule relies on such a large fill: five bytes of 0x01 would be a valid entry.
    return fill == 0 ? length % 4 == 0 : length == 0;
  }
  // Names are stored end to end in one array, and each entry points into it by length and offset.
  // "N1" takes offsets 0 and 1, so the French "M" has length 1 and offset 2.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"65 6E 67", false, {}},
      {"65 6E 67 02 4E 31", true, {1, {{{'e', 'n', 'g'}, 2, 0}}, {'N', '1'}}},
      {"65 6E 67 02 4E 31 66 72 61 01 4D",
       true,
       {2, {{{'e', 'n', 'g'}, 2, 0}, {{'f', 'r', 'a'}, 1, 2}}, {'N', '1', 'M'}}},
      {"65 6E 67 03 4E 31", false, {}},     // the name runs past the end
      {"65 6E 67 02 4E 31 66", false, {}},  // a byte left over
  };
  // The first record leaves 'x' unused. Decoding its payload would put "Y" at offset 0, a
  // different record, hence the final false. Sixty-four entries need at least 64 * 4 = 256 bytes,
  // one too many even with empty names.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, {{{'d', 'e', 'u'}, 1, 1}}, {'x', 'Y'}}, "64 65 75 01 59", false},  // offset 1: "Y"
      {{1, {{{'d', 'e', 'u'}, 2, 254}}}, nullptr},  // past the bytes of the record
      {{64}, nullptr},
  };
};

struct MultilingualServiceName {
  using Record = sectab_multilingual_service_name_dr_t;
  static constexpr const char* kName = "MultilingualServiceName";
  static constexpr uint8_t kTag = 0x5D;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeMultilingualServiceNameDr;
  static constexpr auto generate = sectab_GenMultilingualServiceNameDr;
  // An entry here has two length bytes, one for each of its names, so the smallest entry is five
  // bytes instead of four.
  static bool accepted(size_t length, uint8_t fill) {
    return fill == 0 ? length % 5 == 0 : length == 0;
  }
  // The refused row ends after the first name, where the second length byte is due. In the next
  // one 'P' sits at offset 0 with length 1 and "S1" at offset 1 with length 2, both in the same
  // array.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"65 6E 67 01 50", false, {}},
      {"65 6E 67 01 50 02 53 31", true, {1, {{{'e', 'n', 'g'}, 1, 0, 2, 1}}, {'P', 'S', '1'}}},
      {"65 6E 67 00 00", true, {1, {{{'e', 'n', 'g'}, 0, 0, 0, 0}}}},
  };
  // Fifty-one entries with empty names fill 255 bytes exactly; 52 would need 260 and are refused.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, {{{'e', 'n', 'g'}, 1, 0, 1, 1}}, {'A', 'B'}}, "65 6E 67 01 41 01 42"},
      {{52}, nullptr},
  };
};

struct MultilingualComponent {
  using Record = sectab_multilingual_component_dr_t;
  static constexpr const char* kName = "MultilingualComponent";
  static constexpr uint8_t kTag = 0x5E;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeMultilingualComponentDr;
  static constexpr auto generate = sectab_GenMultilingualComponentDr;
  // One byte comes before the entries, so zero-filled lengths 1, 5, 9 and so on pass. The test for
  // at least one byte comes first, so length - 1 is never computed for an empty payload, where the
  // unsigned value would wrap around.
  static bool accepted(size_t length, uint8_t fill) {
    return length >= 1 && (fill == 0 ? (length - 1) % 4 == 0 : length == 1);
  }
  // The leading byte alone is a valid record without entries. The last row announces a two-byte
  // name but holds only one byte of it.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"07", true, {7}},
      {"07 65 6E 67 01 54", true, {7, 1, {{{'e', 'n', 'g'}, 1, 0}}, {'T'}}},
      {"07 65 6E 67 02 54", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{9, 1, {{{'e', 'n', 'g'}, 0, 0}}}, "09 65 6E 67 00"},
  };
};

// The transport stream and DSNG descriptors keep every byte, as the service identifier does.
struct TransportStream {
  using Record = sectab_transport_stream_dr_t;
  static constexpr const char* kName = "TransportStream";
  static constexpr uint8_t kTag = 0x67;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeTransportStreamDr;
  static constexpr auto generate = sectab_GenTransportStreamDr;
  static bool accepted(size_t, uint8_t) { return true; }
  // The count comes first in the record, then the bytes unchanged; no meaning is checked.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"44 56 42", true, {3, {'D', 'V', 'B'}}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{3, {'D', 'V', 'B'}}, "44 56 42"},
  };
};

struct Dsng {
  using Record = sectab_dsng_dr_t;
  static constexpr const char* kName = "Dsng";
  static constexpr uint8_t kTag = 0x68;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeDsngDr;
  static constexpr auto generate = sectab_GenDsngDr;
  static bool accepted(size_t, uint8_t) { return true; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"01 02", true, {2, {1, 2}}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, {0x7F}}, "7F"},
  };
};

struct FtaContentManagement {
  using Record = sectab_fta_content_management_dr_t;
  static constexpr const char* kName = "FtaContentManagement";
  static constexpr uint8_t kTag = 0x7E;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeFtaContentManagementDr;
  static constexpr auto generate = sectab_GenFtaContentManagementDr;
  static bool accepted(size_t length, uint8_t) { return length == 1; }
  // 7B is 0 111 1 01 1 in binary: first flag false, three reserved bits, second flag true, two-bit
  // value 1, last flag true. 0F has its reserved bits at 0, so it would come back as 7F.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"7B", true, {false, true, 1, true}},
      {"F0", true, {true, false, 0, false}},
      {"7E 00", false, {}},
      // The reserved bits are not part of the record; they are written as 1.
      {"0F", true, {false, true, 3, true}, false},
  };
  // A zero record does not give a zero byte: the three reserved bits remain set, which is 70.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{true, true, 3, true}, "FF"},
      {{}, "70"},
  };
};

struct ServiceAvailability {
  using Record = sectab_service_availability_dr_t;
  static constexpr const char* kName = "ServiceAvailability";
  static constexpr uint8_t kTag = 0x72;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeServiceAvailabilityDr;
  static constexpr auto generate = sectab_GenServiceAvailabilityDr;
  // One flag byte is followed by 16-bit cell ids, so valid lengths are odd. An even length is
  // either empty or ends in half an id.
  static bool accepted(size_t length, uint8_t) { return length % 2 == 1; }
  // Only the top bit of the first byte counts: 7F is false, while FF and 80 are both true. The
  // four bytes after 7F are two ids, 0x0001 and 0x0102. 80 would be written back as FF.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"FF", true, {true}},
      {"7F 00 01 01 02", true, {false, 2, {1, 0x0102}}},
      {"FF 00", false, {}},
      // The reserved bits are not part of the record; they are written as 1.
      {"80", true, {true}, false},
  };
  // At most 127 ids fit, 1 + 127 * 2 = 255 bytes; 128 would need 257.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{true, 1, {0xABCD}}, "FF AB CD"},
      {{false}, "7F"},
      {{false, 128}, nullptr},
  };
};

}  // namespace

namespace zdtest::codecs {
using ServiceInformationCodecs =
    ::testing::Types<ServiceMove, Scrambling, EcmRepetitionRate, AncillaryData, AdaptationFieldData,
                     ServiceIdentifier, TvaId, MultilingualNetworkName, MultilingualServiceName,
                     MultilingualComponent, TransportStream, Dsng, FtaContentManagement,
                     ServiceAvailability>;
// Runs every test of the shared suite once for each listed type. The macro refers to names that
// googletest generated beside the suite, so it has to stand in the suite's own namespace.
INSTANTIATE_TYPED_TEST_SUITE_P(ServiceInformation, Codec, ServiceInformationCodecs, CodecName);
}  // namespace zdtest::codecs

namespace {

// 251 private bytes fill a descriptor: they decode and regenerate unchanged.
TEST(EcmRepetitionRate, FullDescriptorRoundTrips) {
  // The fixed fields, 0x0B00 and 100. With the 251 bytes added next the payload reaches 255, the
  // largest a descriptor can hold.
  zdtest::Bytes bytes = {0x0B, 0x00, 0x00, 0x64};
  // Every byte has a different value, 0 to 250, so a lost, repeated or shifted byte shows up in
  // the comparison.
  for (int i = 0; i < 251; ++i) bytes.push_back(static_cast<uint8_t>(i));
  zdtest::DescriptorPtr d = zdtest::descriptor(0x78, bytes);
  // The record is cached in the descriptor and released with it, so it is not freed here and d
  // must outlive r.
  sectab_ecm_repetition_rate_dr_t* r = sectab_DecodeEcmRepetitionRateDr(d.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->i_private_data_length, 251);
  // Passing false asks for no duplicate of the record attached to the new descriptor; only its
  // payload matters here.
  zdtest::DescriptorPtr again(sectab_GenEcmRepetitionRateDr(r, false));
  ASSERT_TRUE(again);
  EXPECT_EQ(zdtest::to_hex(zdtest::payload(again.get())), zdtest::to_hex(bytes));
}

}  // namespace
