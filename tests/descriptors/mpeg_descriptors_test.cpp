// The MPEG-2 descriptor codecs, tags 0x02 to 0x0F (ISO/IEC 13818-1 2.6): payload -> refused or
// fields, record -> bytes, both round trips, and what every codec shares (tag and null checks,
// the cached record, the duplicate copy, the length rule over every length).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/support.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::Bytes;
using zdtest::DescriptorPtr;
using zdtest::hex;
using zdtest::payload;
using zdtest::to_hex;

// A payload and what decoding it gives: refused, or exactly this record (every byte of it, so
// the fields a descriptor does not carry must read 0). Unless marked, generating the decoded
// record gives the payload back.
template <class R>
struct DecodeRow {
  const char* payload;
  bool accepted;
  // A refused row leaves this {} because the decode test goes on to the next row before any
  // comparison.
  R expected;
  // Cleared for a payload such as AudioStream's F8: it decodes to the same record as FF, but the
  // generator sets the three low reserved bits, so the bytes come back as FF.
  bool regenerates = true;  // false where the generator writes reserved bits as ones
};

// A record and the payload it generates. Unless marked, decoding the payload gives the record
// back.
template <class R>
struct GenerateRow {
  R record;
  // Must not be null: the generate test appends it to its trace text and expects a descriptor for
  // each row, so a record the generator refuses has no place in these tables.
  const char* payload;
  bool round_trips = true;  // false where a value is masked, spills or is not carried
};

// Compares the whole object with memcmp, padding included, so both sides need defined padding.
// Test code that builds a record by hand therefore fills it with memset first, and rows are copied
// with copy_of. On a mismatch both records are printed as hex, since the template knows no field
// names.
template <class R>
::testing::AssertionResult same_record(const R& actual, const R& expected) {
  const auto* a = reinterpret_cast<const uint8_t*>(&actual);
  const auto* e = reinterpret_cast<const uint8_t*>(&expected);
  if (std::memcmp(a, e, sizeof(R)) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "records differ\n  actual:   " << to_hex(a, sizeof(R))
                                       << "\n  expected: " << to_hex(e, sizeof(R));
}

// A byte copy carries the padding along, which an ordinary structure copy need not do. The
// generators take a pointer to a mutable record while the rows are constexpr, so the tests work on
// such a copy and can still compare it with its row by same_record.
template <class R>
R copy_of(const R& record) {
  R copy;
  std::memcpy(&copy, &record, sizeof(R));
  return copy;
}

// ---------------------------------------------------------------------------------------------
// One traits struct per codec: tag, functions, the length rule as the stream states it, rows.

struct VideoStream {
  using Record = sectab_vstream_dr_t;
  static constexpr const char* kName = "VideoStream";
  static constexpr uint8_t kTag = 0x02;
  // Each codec has its own record type, so the function pointers differ in type from struct to
  // struct. Deducing them with auto lets the typed tests call C::decode and C::generate without
  // naming a record.
  static constexpr auto decode = sectab_DecodeVStreamDr;
  static constexpr auto generate = sectab_GenVStreamDr;
  // The second argument is the first payload byte, because here the length depends on the content.
  // Bit 0x04 set means one byte, clear means three: the length test's 0x00 fill is accepted at
  // length 3 only, its 0xFF fill at length 1 only.
  static bool accepted(size_t length, uint8_t first) {
    const bool mpeg1_only = (first & 0x04) != 0;
    return length == (mpeg1_only ? 1u : 3u);
  }
  // Byte 0 holds a flag, four bits of frame rate code, the 0x04 bit and two more flags: 0x48 is 0
  // 1001 000, so code 9 with the 0x04 bit clear. In the third byte 0x5F is 01 0 11111: chroma
  // format 1, extension flag clear, five reserved bits set. FB E4 E0 has those five bits clear and
  // so regenerates as FB E4 FF.
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"4C", true, {.i_frame_rate_code = 9}},
      {"48", false, {}},  // MPEG_1_only_flag clear: the MPEG-2 bytes are missing
      {"48 48 5F",
       true,
       {.i_frame_rate_code = 9,
        .b_mpeg2 = true,
        .i_profile_level_indication = 0x48,
        .i_chroma_format = 1}},
      {"48 00", false, {}},
      {"48 00 00 00", false, {}},
      {"4C 00 00", false, {}},  // flag set: exactly one byte
      {"FF",
       true,
       {.b_multiple_frame_rate = true,
        .i_frame_rate_code = 15,
        .b_constrained_parameter = true,
        .b_still_picture = true}},
      {"FB E4 FF", true, {true, 15, true, true, true, 0xE4, 3, true}},
      {"FB E4 E0", true, {true, 15, true, true, true, 0xE4, 3, true}, false},
  };
  // Values too wide for their field are cut: frame rate code 0x19 keeps its low four bits, 9,
  // which gives 0x48, and chroma format 5 keeps its low two, 1, which gives 0x5F. Decoding returns
  // 9 and 1 rather than 0x19 and 5, hence the false mark.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{.b_mpeg2 = true, .i_chroma_format = 1}, "00 00 5F"},
      {{.i_frame_rate_code = 9}, "4C"},
      {{true, 15, true, true, true, 0x85, 3, true}, "FB 85 FF"},
      {{.i_frame_rate_code = 0x19, .b_mpeg2 = true, .i_chroma_format = 5}, "48 00 5F", false},
      // A one-byte descriptor does not carry the MPEG-2 fields.
      {{.i_profile_level_indication = 0x85, .i_chroma_format = 3, .b_frame_rate_extension = true},
       "04",
       false},
  };
};

// All the fields share one byte: free format in bit 7, id in bit 6, layer in bits 5 and 4,
// variable rate in bit 3, then three reserved bits written as ones. A7 is 1 0 10 0 111, so free
// format and layer 2.
struct AudioStream {
  using Record = sectab_astream_dr_t;
  static constexpr const char* kName = "AudioStream";
  static constexpr uint8_t kTag = 0x03;
  static constexpr auto decode = sectab_DecodeAStreamDr;
  static constexpr auto generate = sectab_GenAStreamDr;
  static bool accepted(size_t length, uint8_t) { return length == 1; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"07", true, {}},
      {"0F", true, {.b_variable_rate_audio_indicator = true}},
      {"FF", true, {true, 1, 3, true}},
      {"F8", true, {true, 1, 3, true}, false},
      {"A7", true, {.b_free_format = true, .i_layer = 2}},
      {"07 07", false, {}},
  };
  // The last row shows both fields masked: id 3 keeps one bit and layer 6 keeps two, giving 0 1 10
  // 0 111, which is 0x67 and decodes to id 1, layer 2.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{}, "07"},
      {{.b_variable_rate_audio_indicator = true}, "0F"},
      {{true, 1, 2, false}, "E7"},
      {{.i_id = 3, .i_layer = 6}, "67", false},
  };
};

// Four bytes, one field in each: the type in the low four bits of the first, the other three in
// the low six bits of theirs. The decoder ignores the bits above them, so F1 C2 C3 C4 and 01 02 03
// 04 give the same record, and only the first form regenerates.
struct Hierarchy {
  using Record = sectab_hierarchy_dr_t;
  static constexpr const char* kName = "Hierarchy";
  static constexpr uint8_t kTag = 0x04;
  static constexpr auto decode = sectab_DecodeHierarchyDr;
  static constexpr auto generate = sectab_GenHierarchyDr;
  static bool accepted(size_t length, uint8_t) { return length == 4; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"F1 C2 C3 C4", true, {1, 2, 3, 4}},
      {"01 02 03 04", true, {1, 2, 3, 4}, false},
      {"FF FF FF FF", true, {15, 63, 63, 63}},
      {"F1 C2 C3", false, {}},
      {"F1 C2 C3 C4 C5", false, {}},
  };
  // Type 0x1F combined with the reserved 0xF0 still gives 0xFF, so decoding returns 15 and the row
  // cannot round-trip. The layer index 0x7F likewise comes back as 63.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, 2, 3, 4}, "F1 C2 C3 C4"},
      {{}, "F0 C0 C0 C0"},
      // Unmasked: the bits above a field land in its reserved bits.
      {{.i_h_type = 0x1F}, "FF C0 C0 C0", false},
      {{.i_h_layer_index = 0x7F}, "F0 FF C0 C0", false},
  };
};

// Four bytes of identifier, most significant first, then whatever is left as additional bytes.
// Nothing is reserved, so each accepted payload here regenerates exactly; four bytes alone are
// valid and give an additional length of 0.
struct Registration {
  using Record = sectab_registration_dr_t;
  static constexpr const char* kName = "Registration";
  static constexpr uint8_t kTag = 0x05;
  static constexpr auto decode = sectab_DecodeRegistrationDr;
  static constexpr auto generate = sectab_GenRegistrationDr;
  static bool accepted(size_t length, uint8_t) { return length >= 4; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"43 55 45", false, {}},
      {"43 55 45 49", true, {0x43554549, 0, {}}},
      {"47 41 39 34 01 02 03", true, {0x47413934, 3, {1, 2, 3}}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x41432D33, 2, {0xAB, 0xCD}}, "41 43 2D 33 AB CD"},
      {{}, "00 00 00 00"},
  };
};

// The single byte is carried whole, with no reserved bits and no range check: even 0xFF is
// accepted and comes back unchanged.
struct DataStreamAlignment {
  using Record = sectab_ds_alignment_dr_t;
  static constexpr const char* kName = "DataStreamAlignment";
  static constexpr uint8_t kTag = 0x06;
  static constexpr auto decode = sectab_DecodeDSAlignmentDr;
  static constexpr auto generate = sectab_GenDSAlignmentDr;
  static bool accepted(size_t length, uint8_t) { return length == 1; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"01", true, {1}},
      {"FF", true, {0xFF}},
      {"01 02", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{2}, "02"},
      {{0xFF}, "FF"},
  };
};

// The 32 bits are split 14, 14 and 4. In 0x12345678 the top 14 bits are 0x048D, the next 14 are
// 0x0567 and the last four are 8.
struct TargetBackgroundGrid {
  using Record = sectab_target_bg_grid_dr_t;
  static constexpr const char* kName = "TargetBackgroundGrid";
  static constexpr uint8_t kTag = 0x07;
  static constexpr auto decode = sectab_DecodeTargetBgGridDr;
  static constexpr auto generate = sectab_GenTargetBgGridDr;
  static bool accepted(size_t length, uint8_t) { return length == 4; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"FF FF FF FF", true, {0x3FFF, 0x3FFF, 0xF}},
      {"12 34 56 78", true, {0x048D, 0x0567, 8}},
      {"00 00 00", false, {}},
      {"00 00 00 00 00", false, {}},
  };
  // The last field is masked, so 0x1F becomes 0x0F. The vertical size starts at bit 4, so 0x4000
  // lands on bit 18, the lowest bit of the horizontal size, and decodes as horizontal 1, vertical
  // 0.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x3FFF, 0x3FFF, 0xF}, "FF FF FF FF"},
      {{0x048D, 0x0567, 8}, "12 34 56 78"},
      {{0, 0, 0x1F}, "00 00 00 0F", false},
      // The 14-bit sizes are not masked: a too wide vertical size spills into the horizontal.
      {{0, 0x4000, 0}, "00 04 00 00", false},
  };
};

// The same 14, 14 and 4 bit split as TargetBackgroundGrid: AB CD EF 12 gives 0x2AF3, 0x1EF1 and 2.
// The uneven values catch a shift that is off by a bit, which all-ones or all-zero bytes would not
// show.
struct VideoWindow {
  using Record = sectab_vwindow_dr_t;
  static constexpr const char* kName = "VideoWindow";
  static constexpr uint8_t kTag = 0x08;
  static constexpr auto decode = sectab_DecodeVWindowDr;
  static constexpr auto generate = sectab_GenVWindowDr;
  static bool accepted(size_t length, uint8_t) { return length == 4; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"AB CD EF 12", true, {0x2AF3, 0x1EF1, 2}},
      {"00 00 00 00", true, {}},
      {"AB CD EF", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x2AF3, 0x1EF1, 2}, "AB CD EF 12"},
      {{0x3FFF, 0, 0}, "FF FC 00 00"},
  };
};

// The second pair of bytes carries a 13-bit value under three reserved bits: F5 DC without its top
// three bits is 0x15DC. 1F FF decodes to 0x1FFF but regenerates as FF FF, which is why that row is
// marked false.
struct ConditionalAccess {
  using Record = sectab_ca_dr_t;
  static constexpr const char* kName = "ConditionalAccess";
  static constexpr uint8_t kTag = 0x09;
  static constexpr auto decode = sectab_DecodeCADr;
  static constexpr auto generate = sectab_GenCADr;
  static bool accepted(size_t length, uint8_t) { return length >= 4; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"01 00 E1", false, {}},
      {"01 00 E1 00", true, {0x0100, 0x0100, 0, {}}},
      {"17 22 F5 DC AA", true, {0x1722, 0x15DC, 1, {0xAA}}},
      {"0B 00 1F FF 11 22", true, {0x0B00, 0x1FFF, 2, {0x11, 0x22}}, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x0500, 0x1FFF, 0, {}}, "05 00 FF FF"},
      {{0x1722, 0x15DC, 1, {0xAA}}, "17 22 F5 DC AA"},
      {{0, 0xFFFF, 0, {}}, "00 00 FF FF", false},
  };
};

// Each entry is three letters and one type byte, so the length must be a non-zero multiple of
// four. A trailing part of an entry, whether one byte or two, refuses the whole descriptor instead
// of dropping that entry.
struct Iso639Language {
  using Record = sectab_iso639_dr_t;
  static constexpr const char* kName = "Iso639Language";
  static constexpr uint8_t kTag = 0x0A;
  static constexpr auto decode = sectab_DecodeISO639Dr;
  static constexpr auto generate = sectab_GenISO639Dr;
  static bool accepted(size_t length, uint8_t) { return length != 0 && length % 4 == 0; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"64 65 75 01", true, {1, {{{'d', 'e', 'u'}, 1}}}},
      {"65 6E 67 00 66", false, {}},
      {"65 6E 67 00 66 72", false, {}},
      {"65 6E 67 00 66 72 61 03", true, {2, {{{'e', 'n', 'g'}, 0}, {{'f', 'r', 'a'}, 3}}}},
  };
  // The first row must have a count within the limits: the duplicate test takes row 0 and compares
  // the attached copy with it, and a clamped count would differ.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{2, {{{'e', 'n', 'g'}, 0}, {{'f', 'r', 'a'}, 3}}}, "65 6E 67 00 66 72 61 03"},
      // Entries past the count are not written.
      {{1, {{{'s', 'p', 'a'}, 2}, {{'i', 't', 'a'}, 1}}}, "73 70 61 02", false},
      // No entries give an empty descriptor, which the decoder refuses.
      {{}, "", false},
  };
};

// C5 is 1 1 000101: the flag, a reserved bit and the six-bit value 5. 3F is 001 11111: the
// three-bit value 1 and five reserved bits. Both reserved parts are written as ones, so a record
// of zeros becomes 40 1F.
struct SystemClock {
  using Record = sectab_system_clock_dr_t;
  static constexpr const char* kName = "SystemClock";
  static constexpr uint8_t kTag = 0x0B;
  static constexpr auto decode = sectab_DecodeSystemClockDr;
  static constexpr auto generate = sectab_GenSystemClockDr;
  static bool accepted(size_t length, uint8_t) { return length == 2; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"C5 3F", true, {true, 5, 1}},
      {"FF FF", true, {true, 63, 7}},
      {"05 00", true, {false, 5, 0}, false},
      {"C5", false, {}},
      {"C5 3F 00", false, {}},
  };
  // In the last row 0x7F is cut to its six bits, 63, and 8 to its three bits, 0. Without the mask
  // the former would reach the reserved bit and the latter would run out of the byte.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{true, 5, 1}, "C5 3F"},
      {{}, "40 1F"},
      {{false, 0x7F, 8}, "7F 1F", false},
  };
};

// A flag and a 15-bit value fill the first two bytes; the third holds three bits and five reserved
// ones. 12 34 40 therefore reads as false, 0x1234 and 2, and regenerates with 5F as its last byte.
struct MultiplexBufferUtilization {
  using Record = sectab_mx_buff_utilization_dr_t;
  static constexpr const char* kName = "MultiplexBufferUtilization";
  static constexpr uint8_t kTag = 0x0C;
  static constexpr auto decode = sectab_DecodeMxBuffUtilizationDr;
  static constexpr auto generate = sectab_GenMxBuffUtilizationDr;
  static bool accepted(size_t length, uint8_t) { return length == 3; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"80 01 3F", true, {true, 1, 1}},
      {"FF FF FF", true, {true, 0x7FFF, 7}},
      {"12 34 40", true, {false, 0x1234, 2}, false},
      {"80 01", false, {}},
      {"80 01 3F FF", false, {}},  // the four-byte layout of the standard is not this one
  };
  // 0xFFFF is cut to 15 bits, so it cannot set the flag above it: the bytes start with 7F, not FF.
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{true, 1, 1}, "80 01 3F"},
      {{}, "00 00 1F"},
      {{false, 0xFFFF, 0}, "7F FF 1F", false},
  };
};

// Laid out like Registration: a big-endian 32-bit identifier and then free bytes, with the same
// minimum of four bytes and the same clamp at 251 free bytes.
struct Copyright {
  using Record = sectab_copyright_dr_t;
  static constexpr const char* kName = "Copyright";
  static constexpr uint8_t kTag = 0x0D;
  static constexpr auto decode = sectab_DecodeCopyrightDr;
  static constexpr auto generate = sectab_GenCopyrightDr;
  static bool accepted(size_t length, uint8_t) { return length >= 4; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"00 00 00", false, {}},
      {"00 00 00 01", true, {1, 0, {}}},
      {"DE AD BE EF 01 02", true, {0xDEADBEEF, 2, {1, 2}}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0xDEADBEEF, 1, {0x01}}, "DE AD BE EF 01"},
  };
};

// The value has 22 bits under two reserved ones: C0 27 10 is 0x2710, or 10000. 0x400000 is bit 22,
// just above the field, so the generator drops it and writes a value of 0.
struct MaximumBitrate {
  using Record = sectab_max_bitrate_dr_t;
  static constexpr const char* kName = "MaximumBitrate";
  static constexpr uint8_t kTag = 0x0E;
  static constexpr auto decode = sectab_DecodeMaxBitrateDr;
  static constexpr auto generate = sectab_GenMaxBitrateDr;
  static bool accepted(size_t length, uint8_t) { return length == 3; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"FF FF FF", true, {0x3FFFFF}},
      {"C0 27 10", true, {0x2710}},
      {"00 00 01", true, {1}, false},
      {"C0 27", false, {}},
      {"C0 27 10 00", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0x3FFFFF}, "FF FF FF"},
      {{0x2710}, "C0 27 10"},
      {{0x400000}, "C0 00 00", false},
  };
};

// One big-endian 32-bit value without reserved bits, so decoding and generating are exact inverses
// over the full range, 0xFFFFFFFF included.
struct PrivateDataIndicator {
  using Record = sectab_private_data_dr_t;
  static constexpr const char* kName = "PrivateDataIndicator";
  static constexpr uint8_t kTag = 0x0F;
  static constexpr auto decode = sectab_DecodePrivateDataDr;
  static constexpr auto generate = sectab_GenPrivateDataDr;
  static bool accepted(size_t length, uint8_t) { return length == 4; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"12 34 56 78", true, {0x12345678}},
      {"12 34 56", false, {}},
      {"12 34 56 78 9A", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{0xFFFFFFFF}, "FF FF FF FF"},
      {{0x12345678}, "12 34 56 78"},
  };
};

using MpegCodecs =
    ::testing::Types<VideoStream, AudioStream, Hierarchy, Registration, DataStreamAlignment,
                     TargetBackgroundGrid, VideoWindow, ConditionalAccess, Iso639Language,
                     SystemClock, MultiplexBufferUtilization, Copyright, MaximumBitrate,
                     PrivateDataIndicator>;

// GoogleTest calls GetName for each type of the suite to name its instances, so a failure reads as
// a codec and not as a number. The index argument is not needed.
struct CodecName {
  template <class C>
  static std::string GetName(int) {
    return C::kName;
  }
};

template <class C>
class MpegCodec : public ::testing::Test {
 protected:
  using Record = typename C::Record;
  // The first accepted decode row: a valid payload for this tag.
  static const DecodeRow<Record>& valid_row() {
    // The order of the decode rows matters here: the null, tag and cache tests all use the first
    // accepted one. For VideoStream that is 4C, the one-byte form.
    for (const auto& row : C::kDecodeRows)
      if (row.accepted) return row;
    // Reached only if a codec had no accepted row; it is there so that each path returns a
    // reference.
    return C::kDecodeRows[0];
  }
};
TYPED_TEST_SUITE(MpegCodec, MpegCodecs, CodecName);

TYPED_TEST(MpegCodec, DecodesOrRefusesEachPayload) {
  using C = TypeParam;
  for (const auto& row : C::kDecodeRows) {
    SCOPED_TRACE(std::string("payload ") + row.payload);
    const Bytes bytes = hex(row.payload);
    DescriptorPtr d = zdtest::descriptor(C::kTag, bytes);
    ASSERT_TRUE(d);
    // The record belongs to the descriptor, which keeps it in p_decoded, so the pointer is good
    // only while d lives.
    auto* record = C::decode(d.get());
    if (!row.accepted) {
      EXPECT_EQ(record, nullptr);
      // A refused payload must leave nothing cached, or a later decode could return a record for
      // bytes that were turned down.
      EXPECT_EQ(d->p_decoded, nullptr);
      continue;
    }
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(d->p_decoded, record);
    EXPECT_TRUE(same_record(*record, row.expected));
    if (!row.regenerates) continue;
    // False asks for no attached copy, so the regenerated descriptor is judged by its bytes alone.
    DescriptorPtr again(C::generate(record, false));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->i_tag, C::kTag);
    EXPECT_EQ(to_hex(payload(again.get())), to_hex(bytes));
  }
}

TYPED_TEST(MpegCodec, GeneratesEachRecord) {
  using C = TypeParam;
  for (const auto& row : C::kGenerateRows) {
    SCOPED_TRACE(std::string("payload ") + row.payload);
    auto record = copy_of(row.record);
    DescriptorPtr d(C::generate(&record, false));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->i_tag, C::kTag);
    EXPECT_EQ(to_hex(payload(d.get())), to_hex(hex(row.payload)));
    // This also makes the round trip below meaningful: with a record already attached, decode
    // would return it without parsing the generated bytes.
    EXPECT_EQ(d->p_decoded, nullptr);
    // Holds for these rows because none has a length or count beyond its limit. The generators
    // that clamp do write to the caller's record, which the MpegClamp and MpegIso639 tests cover.
    EXPECT_TRUE(same_record(record, row.record)) << "the generator changed the caller's record";
    if (!row.round_trips) continue;
    auto* decoded = C::decode(d.get());
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(same_record(*decoded, row.record));
  }
}

// Every length a descriptor can have, with byte 0 both clear and set: exactly the lengths of
// the stream's rule decode. The payload is allocated to its exact length, so a read past it
// shows under AddressSanitizer.
TYPED_TEST(MpegCodec, AcceptsExactlyTheLengthsOfItsRule) {
  using C = TypeParam;
  // Both fills are needed because VideoStream picks its length from byte 0. For the other codecs
  // the two passes must give the same answer.
  for (uint8_t fill : {uint8_t{0x00}, uint8_t{0xFF}}) {
    for (size_t length = 0; length <= 255; ++length) {
      DescriptorPtr d = zdtest::descriptor(C::kTag, Bytes(length, fill));
      ASSERT_TRUE(d);
      // The fill is printed as an int, since a uint8_t would go to the stream as a raw character.
      EXPECT_EQ(C::decode(d.get()) != nullptr, C::accepted(length, fill))
          << "length " << length << ", bytes " << int{fill};
    }
  }
}

TYPED_TEST(MpegCodec, NullAndOtherTagsGiveNull) {
  using C = TypeParam;
  EXPECT_EQ(C::decode(nullptr), nullptr);
  EXPECT_EQ(C::generate(nullptr, true), nullptr);
  // Picks a neighbouring tag that stays within 0x02 to 0x0F: the last one wraps to 0x02, the
  // others add one.
  const uint8_t other_tag = C::kTag == 0x0F ? 0x02 : static_cast<uint8_t>(C::kTag + 1);
  // The payload is valid for the codec under test, so only the tag can cause the refusal. The
  // fixture is a dependent base in a typed test, hence this->.
  DescriptorPtr d = zdtest::descriptor(other_tag, this->valid_row().payload);
  EXPECT_EQ(C::decode(d.get()), nullptr);
  EXPECT_EQ(d->p_decoded, nullptr);
}

// The second decode returns the cached record without reading a byte: with the payload taken
// away, a decoder that looked again would refuse the empty descriptor.
TYPED_TEST(MpegCodec, SecondDecodeReturnsTheCachedRecordWithoutReading) {
  using C = TypeParam;
  DescriptorPtr d = zdtest::descriptor(C::kTag, this->valid_row().payload);
  auto* first = C::decode(d.get());
  ASSERT_NE(first, nullptr);
  uint8_t* data = d->p_data;
  const uint8_t length = d->i_length;
  d->p_data = nullptr;
  d->i_length = 0;
  // From here to the restoring lines only EXPECT is used: an ASSERT would return early and leave
  // the descriptor without its payload.
  EXPECT_EQ(C::decode(d.get()), first);
  EXPECT_TRUE(same_record(*first, this->valid_row().expected));
  // Put back so that the descriptor is destroyed in the state in which it was built.
  d->p_data = data;
  d->i_length = length;
}

TYPED_TEST(MpegCodec, DuplicateAttachesASeparateCopy) {
  using C = TypeParam;
  const auto& original = C::kGenerateRows[0].record;
  auto record = copy_of(original);
  DescriptorPtr d(C::generate(&record, true));
  ASSERT_TRUE(d);
  ASSERT_NE(d->p_decoded, nullptr);
  EXPECT_NE(d->p_decoded, static_cast<void*>(&record));
  // Decoding returns the attached copy itself; it does not parse the bytes and replace it.
  EXPECT_EQ(C::decode(d.get()), d->p_decoded);
  std::memset(&record, 0xA5, sizeof record);  // the copy does not follow the caller's record
  EXPECT_TRUE(same_record(*C::decode(d.get()), original));
}

// ---------------------------------------------------------------------------------------------
// Clamping and the largest descriptors.

// A length above the record's 251 bytes is clamped in the caller's record; the descriptor then
// holds 4 + 251 = 255 bytes, the most it can.
template <class R>
void expect_clamped_to_251(sectab_descriptor_t* (*generate)(R*, bool), uint8_t R::*length,
                           const std::string& head_hex) {
  // 251 is the largest length that passes unchanged; 252 is the first one clamped and 255 the
  // largest a uint8_t can ask for.
  for (uint8_t asked : {uint8_t{251}, uint8_t{252}, uint8_t{255}}) {
    SCOPED_TRACE("length " + std::to_string(asked));
    R record;
    // Fills fields, trailing bytes and padding with one known value, so the expected payload can
    // be built without knowing the record's layout.
    std::memset(&record, 0x5A, sizeof record);
    record.*length = asked;
    DescriptorPtr d(generate(&record, false));
    ASSERT_TRUE(d);
    EXPECT_EQ(record.*length, 251);
    Bytes expected = hex(head_hex);
    // The head is four bytes, so growing to 255 adds the 251 trailing bytes with the fill value.
    expected.resize(255, 0x5A);
    EXPECT_EQ(to_hex(payload(d.get())), to_hex(expected));
  }
}

TEST(MpegClamp, TrailingBytesAbove251AreClampedInTheCallersRecord) {
  expect_clamped_to_251(sectab_GenRegistrationDr, &sectab_registration_dr_t::i_additional_length,
                        "5A 5A 5A 5A");
  expect_clamped_to_251(sectab_GenCopyrightDr, &sectab_copyright_dr_t::i_additional_length,
                        "5A 5A 5A 5A");
  // The third byte differs from the fill because it holds the three reserved bits: 5A with its top
  // three bits set is FA.
  expect_clamped_to_251(sectab_GenCADr, &sectab_ca_dr_t::i_private_length, "5A 5A FA 5A");
}

// 255 bytes (252 for the ISO 639 descriptor, whose entries are four bytes) decode and
// regenerate unchanged.
template <class R>
void expect_largest_round_trips(uint8_t tag, R* (*decode)(sectab_descriptor_t*),
                                sectab_descriptor_t* (*generate)(R*, bool), size_t size) {
  Bytes bytes(size);
  // The bytes count up from 0xE0 and wrap to 0 at index 32, so neighbours differ and a shifted or
  // lost byte shows. Index 2 gets 0xE2, whose top three bits are already set, so the CA payload
  // can regenerate unchanged.
  for (size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<uint8_t>(0xE0 + i);  // CA reserved bits set
  DescriptorPtr d = zdtest::descriptor(tag, bytes);
  R* record = decode(d.get());
  ASSERT_NE(record, nullptr);
  DescriptorPtr again(generate(record, false));
  ASSERT_TRUE(again);
  EXPECT_EQ(to_hex(payload(again.get())), to_hex(bytes));
}

TEST(MpegLargest, LargestDescriptorsRoundTrip) {
  expect_largest_round_trips(0x05, sectab_DecodeRegistrationDr, sectab_GenRegistrationDr, 255);
  expect_largest_round_trips(0x0D, sectab_DecodeCopyrightDr, sectab_GenCopyrightDr, 255);
  expect_largest_round_trips(0x09, sectab_DecodeCADr, sectab_GenCADr, 255);
  expect_largest_round_trips(0x0A, sectab_DecodeISO639Dr, sectab_GenISO639Dr, 252);
}

TEST(MpegLargest, RegistrationOf255BytesKeeps251AdditionalBytes) {
  Bytes bytes(255, 0x33);
  DescriptorPtr d = zdtest::descriptor(0x05, bytes);
  auto* record = sectab_DecodeRegistrationDr(d.get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->i_format_identifier, 0x33333333u);
  EXPECT_EQ(record->i_additional_length, 251);
  // Index 250 is the last of the 251 bytes left after the four-byte identifier, so this checks
  // that the copy runs to its end.
  EXPECT_EQ(record->i_additional_info[250], 0x33);
}

// ---------------------------------------------------------------------------------------------
// ISO 639: the record holds 64 entries, a descriptor at most 63.

sectab_iso639_dr_t numbered_languages(uint8_t count) {
  sectab_iso639_dr_t record;
  std::memset(&record, 0, sizeof record);
  record.i_code_count = count;
  for (uint8_t i = 0; i < 64; ++i) {
    record.p_codes[i].i_iso_639_code[0] = 'a';
    record.p_codes[i].i_iso_639_code[1] = static_cast<uint8_t>('a' + i / 26);
    record.p_codes[i].i_iso_639_code[2] = static_cast<uint8_t>('a' + i % 26);
    record.p_codes[i].i_audio_type = i;
  }
  return record;
}

// Builds the expected payload separately from the generator. It takes the number of entries as an
// argument and ignores i_code_count, because the two differ once 64 entries are asked for; count
// must not exceed 64.
Bytes first_entries(const sectab_iso639_dr_t& record, size_t count) {
  Bytes bytes;
  for (size_t i = 0; i < count; ++i) {
    const auto& code = record.p_codes[i];
    bytes.insert(bytes.end(), code.i_iso_639_code, code.i_iso_639_code + 3);
    bytes.push_back(code.i_audio_type);
  }
  return bytes;
}

// Two limits act in turn: the count is clamped to the 64 entries of the record, then only the 63
// whole entries that fit in 255 bytes are written. So 64 stays 64 in the record but gives 63
// entries, and 200 becomes 64 and 63.
struct Iso639CountRow {
  uint8_t asked;
  uint8_t kept;    // the count in the caller's record afterwards
  size_t written;  // entries in the descriptor
};

TEST(MpegIso639, CountsBeyondWhatFitsWriteThe63FirstEntries) {
  const Iso639CountRow rows[] = {
      {62, 62, 62}, {63, 63, 63}, {64, 64, 63}, {65, 64, 63}, {200, 64, 63}};
  for (const auto& row : rows) {
    SCOPED_TRACE("count " + std::to_string(row.asked));
    sectab_iso639_dr_t record = numbered_languages(row.asked);
    DescriptorPtr d(sectab_GenISO639Dr(&record, false));
    ASSERT_TRUE(d);
    EXPECT_EQ(record.i_code_count, row.kept);
    // At the limit this is 4 * 63 = 252; a 64th entry would need 256 bytes, more than the one-byte
    // length can state.
    EXPECT_EQ(d->i_length, 4 * row.written);
    EXPECT_EQ(to_hex(payload(d.get())), to_hex(first_entries(record, row.written)));
    auto* decoded = sectab_DecodeISO639Dr(d.get());
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->i_code_count, row.written);
  }
}

TEST(MpegIso639, DuplicateOfAClampedRecordCopiesTheClampedCount) {
  sectab_iso639_dr_t record = numbered_languages(90);
  DescriptorPtr d(sectab_GenISO639Dr(&record, true));
  ASSERT_TRUE(d);
  auto* copy = sectab_DecodeISO639Dr(d.get());
  ASSERT_NE(copy, nullptr);
  // Decoding gives 64 although the payload holds only 63 entries, because the attached copy is
  // returned and the bytes are not parsed.
  EXPECT_EQ(copy->i_code_count, 64);
  EXPECT_TRUE(same_record(*copy, record));
}

// ---------------------------------------------------------------------------------------------

TEST(MpegRegistration, AnAudioStreamDescriptorIsNotDecodedAsRegistration) {
  // These four bytes are an accepted payload in the Registration rows, so the refusal can come
  // only from the tag.
  DescriptorPtr d = zdtest::descriptor(0x03, "43 55 45 49");
  EXPECT_EQ(sectab_DecodeRegistrationDr(d.get()), nullptr);
  EXPECT_EQ(d->p_decoded, nullptr);
}

}  // namespace
