// The last service information descriptors of ETSI EN 300 468: mosaic (0x51), telephone (0x57),
// short smoothing buffer (0x61), partial transport stream (0x63), data broadcast (0x64), cell
// list (0x6C), cell frequency link (0x6D), announcement support (0x6E), related content (0x74)
// and time slice and FEC identifier (0x77). Rows built from the layouts of the standard, through
// the shared codec suite.
#include <zederi9/zederi9.h>

#include "descriptors/codec_suite.h"

// Rows name only the fields they set; every other field is zero on purpose.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using zdtest::codecs::DecodeRow;
using zdtest::codecs::GenerateRow;

struct Mosaic {
  using Record = sectab_mosaic_dr_t;
  static constexpr const char* kName = "Mosaic";
  static constexpr uint8_t kTag = 0x51;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeMosaicDr;
  static constexpr auto generate = sectab_GenMosaicDr;
  // Bytes clear: the grid, then logical cells of four bytes (no elementary cell, linkage 0); set:
  // an elementary cell field of 255 bytes never fits.
  static bool accepted(size_t length, uint8_t fill) {
    return length >= 1 && (fill ? length == 1 : (length - 1) % 4 == 0);
  }
  // A 4 x 2 grid; a video cell over two elementary cells linked to a service, a still picture
  // cell linked to an event, a graphics cell linked to a bouquet.
  static constexpr Record kThreeCells = {true,
                                         3,
                                         1,
                                         3,
                                         {{5, 1, 0, 2, 2, 0, 0x233A, 0x1001, 0x0065},
                                          {6, 2, 2, 1, 4, 0, 0x233A, 0x1001, 0x0066, 0x1234},
                                          {7, 3, 3, 0, 1, 0x1001}},
                                         3,
                                         {0, 1, 2}};
  static constexpr const char* kThreeCellsHex =
      "B9 17 F9 02 C0 C1 02 23 3A 10 01 00 65 1B FA 01 C2 04 23 3A 10 01 00 66 12 34 1F FB 00 01 "
      "10 01";
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"FF", true, {true, 7, 7}},
      {kThreeCellsHex, true, kThreeCells},
      {"B9 17 F9 02 C0", false, {}},                 // the elementary cells cut short
      {"B9 17 F9 00", false, {}},                    // no cell_linkage_info
      {"B9 17 F9 00 01 10", false, {}},              // the bouquet_id cut short
      {"B9 17 F9 00 02 23 3A 10 01 00", false, {}},  // the service_id cut short
      {"B9 17 F9 00 00 00", false, {}},              // a second cell cut short
      // A reserved cell_linkage_info carries no ids.
      {"B9 17 F9 00 05", true, {true, 3, 1, 1, {{5, 1, 0, 0, 5}}}},
      // The reserved bits are not part of the record; they are written as 1.
      {"80", true, {true}, false},
      {"B9 14 01 01 02 00", true, {true, 3, 1, 1, {{5, 1, 0, 1}}, 1, {2}}, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {kThreeCells, kThreeCellsHex},
      {{}, "08"},
      {{.i_cells_number = 64}, nullptr},
      {{.i_elementary_cells_number = 251}, nullptr},
      // A cell's range leaves the elementary cells in use.
      {{.i_cells_number = 1, .p_cells = {{1, 0, 0, 2}}}, nullptr},
  };
};

struct Telephone {
  using Record = sectab_telephone_dr_t;
  static constexpr const char* kName = "Telephone";
  static constexpr uint8_t kTag = 0x57;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeTelephoneDr;
  static constexpr auto generate = sectab_GenTelephoneDr;
  // Bytes clear: five empty parts; set: every length at its most, 35 characters.
  static bool accepted(size_t length, uint8_t fill) { return length == (fill ? 38u : 3u); }
  // +44 020 7 20 79460000, callable from abroad, connection type 5.
  static constexpr Record kNumber = {
      true, 5,     2, {'4', '4'}, 3, {'0', '2', '0'},
      1,    {'7'}, 2, {'2', '0'}, 8, {'7', '9', '4', '6', '0', '0', '0', '0'}};
  static constexpr const char* kNumberHex =
      "E5 CD A8 34 34 30 32 30 37 32 30 37 39 34 36 30 30 30 30";
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"C0 80", false, {}},
      {"C0 80 80", true, {}},
      {kNumberHex, true, kNumber},
      {"E5 CD A8 34 34 30 32 30 37 32 30 37 39 34 36 30 30 30", false, {}},        // one short
      {"E5 CD A8 34 34 30 32 30 37 32 30 37 39 34 36 30 30 30 30 30", false, {}},  // one over
      // The reserved bits are not part of the record; they are written as 1.
      {"05 00 00", true, {false, 5}, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {kNumber, kNumberHex},
      {{}, "C0 80 80"},
      {{.i_country_prefix_length = 4}, nullptr},
      {{.i_international_area_code_length = 8}, nullptr},
      {{.i_operator_code_length = 4}, nullptr},
      {{.i_national_area_code_length = 8}, nullptr},
      {{.i_core_number_length = 16}, nullptr},
  };
};

struct ShortSmoothingBuffer {
  using Record = sectab_short_smoothing_buffer_dr_t;
  static constexpr const char* kName = "ShortSmoothingBuffer";
  static constexpr uint8_t kTag = 0x61;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeShortSmoothingBufferDr;
  static constexpr auto generate = sectab_GenShortSmoothingBufferDr;
  static bool accepted(size_t length, uint8_t) { return length >= 1; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"41", true, {1, 1}},
      {"7F AA BB", true, {1, 0x3F, 2, {0xAA, 0xBB}}},
      {"00", true, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{1, 13}, "4D"},
      {{2, 60, 1, {0xFF}}, "BC FF"},
      {{.i_dvb_reserved_length = 255}, nullptr},
  };
};

struct PartialTransportStream {
  using Record = sectab_partial_transport_stream_dr_t;
  static constexpr const char* kName = "PartialTransportStream";
  static constexpr uint8_t kTag = 0x63;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodePartialTransportStreamDr;
  static constexpr auto generate = sectab_GenPartialTransportStreamDr;
  static bool accepted(size_t length, uint8_t) { return length == 8; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      // 15 Mbit/s at the peak, the smoothing rate and buffer undefined (the sample's SIT).
      {"C0 92 7C FF FF FF FF FF", true, {37500, 0x3FFFFF, 0x3FFF}},
      {"C0 00 01 C0 00 02 C0 03", true, {1, 2, 3}},
      {"C0 92 7C FF FF FF FF", false, {}},
      {"C0 92 7C FF FF FF FF FF FF", false, {}},
      // The reserved bits are not part of the record; they are written as 1.
      {"00 92 7C 3F FF FF 3F FF", true, {37500, 0x3FFFFF, 0x3FFF}, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{37500, 0x3FFFFF, 0x3FFF}, "C0 92 7C FF FF FF FF FF"},
      {{}, "C0 00 00 C0 00 00 C0 00"},
  };
};

struct DataBroadcast {
  using Record = sectab_data_broadcast_dr_t;
  static constexpr const char* kName = "DataBroadcast";
  static constexpr uint8_t kTag = 0x64;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeDataBroadcastDr;
  static constexpr auto generate = sectab_GenDataBroadcastDr;
  // Bytes clear: empty selector and text in exactly eight bytes; set: a selector of 255 bytes
  // never fits.
  static bool accepted(size_t length, uint8_t fill) { return fill == 0 && length == 8; }
  // Multiprotocol encapsulation on component 0x0A, "News" in German.
  static constexpr Record kMpe = {
      5, 0x0A, 2, {0x7F, 0x01}, {'d', 'e', 'u'}, 4, {'N', 'e', 'w', 's'}};
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"00 05 01 00 65 6E 67", false, {}},
      {"00 05 01 00 65 6E 67 00", true, {5, 1, 0, {}, {'e', 'n', 'g'}}},
      {"00 05 0A 02 7F 01 64 65 75 04 4E 65 77 73", true, kMpe},
      {"00 05 0A 02 7F 01 64 65 75 05 4E 65 77 73", false, {}},     // the text past the end
      {"00 05 0A 02 7F 01 64 65 75 04 4E 65 77 73 00", false, {}},  // a byte after the text
      {"00 05 0A 0B 7F 01 64 65 75 00", false, {}},                 // the selector past the end
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {kMpe, "00 05 0A 02 7F 01 64 65 75 04 4E 65 77 73"},
      {{}, "00 00 00 00 00 00 00 00"},
      {{.i_selector_length = 248}, nullptr},
      {{.i_text_length = 248}, nullptr},
      {{.i_selector_length = 200, .i_text_length = 48}, nullptr},  // 256 bytes
  };
};

struct CellList {
  using Record = sectab_cell_list_dr_t;
  static constexpr const char* kName = "CellList";
  static constexpr uint8_t kTag = 0x6C;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeCellListDr;
  static constexpr auto generate = sectab_GenCellListDr;
  // Bytes clear: cells of ten bytes without subcells; set: a loop of 255 bytes is not whole
  // subcells.
  static bool accepted(size_t length, uint8_t fill) {
    return fill ? length == 0 : length % 10 == 0;
  }
  // A cell at 45 degrees north, 22.5 degrees west, with one subcell.
  static constexpr Record kOneCell = {
      1, {{1, 0x2000, -4096, 0x010, 0x020, 0, 1}}, 1, {{1, 0x2010, -4080, 0x008, 0x004}}};
  static constexpr const char* kOneCellHex =
      "00 01 20 00 F0 00 01 00 20 08 01 20 10 F0 10 00 80 04";
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {kOneCellHex, true, kOneCell},
      {"00 01 20 00 F0 00 01 00 20 08 01 20 10 F0 10 00 80 04 00 02 00 00 00 00 00 00 00 00",
       true,
       {2,
        {{1, 0x2000, -4096, 0x010, 0x020, 0, 1}, {2, 0, 0, 0, 0, 1, 0}},
        1,
        {{1, 0x2010, -4080, 0x008, 0x004}}}},
      {"00 01 20 00 F0 00 01 00 20", false, {}},                          // no loop length
      {"00 01 20 00 F0 00 01 00 20 07 01 20 10 F0 10 00 80", false, {}},  // not whole subcells
      {"00 01 20 00 F0 00 01 00 20 08 01 20 10", false, {}},              // the loop cut short
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {kOneCell, kOneCellHex},
      {{}, ""},
      {{.i_cells_number = 26}, nullptr},
      {{.i_subcells_number = 31}, nullptr},
      {{.i_cells_number = 1, .p_cells = {{.i_subcells_number = 1}}}, nullptr},
  };
};

struct CellFrequencyLink {
  using Record = sectab_cell_frequency_link_dr_t;
  static constexpr const char* kName = "CellFrequencyLink";
  static constexpr uint8_t kTag = 0x6D;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeCellFrequencyLinkDr;
  static constexpr auto generate = sectab_GenCellFrequencyLinkDr;
  // Bytes clear: cells of seven bytes without subcells; set: a loop of 255 bytes never fits.
  static bool accepted(size_t length, uint8_t fill) { return fill ? length == 0 : length % 7 == 0; }
  // 506 MHz in cell 1, its transposer on 514 MHz.
  static constexpr Record kOneCell = {1, {{1, 50600000, 0, 1}}, 1, {{1, 51400000}}};
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"00 01 03 04 18 40 05 01 03 10 4D 40", true, kOneCell},
      {"00 01 03 04 18 40 00 00 02 03 04 18 40 00", true, {2, {{1, 50600000}, {2, 50600000}}}},
      {"00 01 03 04 18 40", false, {}},                 // no loop length
      {"00 01 03 04 18 40 04 01 03 10 4D", false, {}},  // not whole subcells
      {"00 01 03 04 18 40 05 01 03 10 4D", false, {}},  // the loop cut short
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {kOneCell, "00 01 03 04 18 40 05 01 03 10 4D 40"},
      {{}, ""},
      {{.i_cells_number = 37}, nullptr},
      {{.i_subcells_number = 50}, nullptr},
      {{.i_cells_number = 1, .p_cells = {{.i_subcells_number = 1}}}, nullptr},
  };
};

// Thirty-two announcements carried by other services: 2 + 32 x 8 bytes, more than a descriptor
// holds.
constexpr sectab_announcement_support_dr_t announcements_elsewhere() {
  sectab_announcement_support_dr_t r{};
  r.i_announcements_number = 32;
  for (int i = 0; i < 32; ++i) r.p_announcements[i].i_reference_type = 2;
  return r;
}

struct AnnouncementSupport {
  using Record = sectab_announcement_support_dr_t;
  static constexpr const char* kName = "AnnouncementSupport";
  static constexpr uint8_t kTag = 0x6E;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeAnnouncementSupportDr;
  static constexpr auto generate = sectab_GenAnnouncementSupportDr;
  // Bytes clear or set, the entries take one byte each (reference types 0 and 7).
  static bool accepted(size_t length, uint8_t) { return length >= 2; }
  // Emergency alarms in the service's audio, road traffic flashes on another service, news
  // flashes in the service's audio.
  static constexpr Record kThree = {0x0013, 3, {{0, 0}, {1, 1, 0x233A, 0x1001, 0x0066, 5}, {4, 0}}};
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"00", false, {}},
      {"00 11", true, {0x0011}},
      {"00 13 08 19 23 3A 10 01 00 66 05 48", true, kThree},
      {"00 13 19 23 3A 10 01 00 66", false, {}},  // the ids cut short
      {"00 01 0C", true, {1, 1, {{0, 4}}}},       // a reserved reference type: no ids
      {"00 80 7B 23 3A 10 02 00 01 07", true, {0x80, 1, {{7, 3, 0x233A, 0x1002, 1, 7}}}},
      // The reserved bit is not part of the record; it is written as 1.
      {"00 01 00", true, {1, 1, {{0, 0}}}, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {kThree, "00 13 08 19 23 3A 10 01 00 66 05 48"},
      {{}, "00 00"},
      {{.i_announcements_number = 254}, nullptr},
      {announcements_elsewhere(), nullptr},
  };
};

struct RelatedContent {
  using Record = sectab_related_content_dr_t;
  static constexpr const char* kName = "RelatedContent";
  static constexpr uint8_t kTag = 0x74;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeRelatedContentDr;
  static constexpr auto generate = sectab_GenRelatedContentDr;
  static bool accepted(size_t length, uint8_t) { return length == 0; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", true, {}},
      {"00", false, {}},
      {"74 00", false, {}},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{}, ""},
  };
};

struct TimeSliceFecIdentifier {
  using Record = sectab_time_slice_fec_identifier_dr_t;
  static constexpr const char* kName = "TimeSliceFecIdentifier";
  static constexpr uint8_t kTag = 0x77;
  static constexpr const char* kPrefix = "";
  static constexpr auto decode = sectab_DecodeTimeSliceFecIdentifierDr;
  static constexpr auto generate = sectab_GenTimeSliceFecIdentifierDr;
  static bool accepted(size_t length, uint8_t) { return length >= 3; }
  static constexpr DecodeRow<Record> kDecodeRows[] = {
      {"", false, {}},
      {"BA 3F", false, {}},
      // Time sliced, MPE-FEC, 768 rows, at most 512 kbit/s, then two selector bytes.
      {"BA 3F 50 AA BB", true, {true, 1, 2, 0x3F, 5, 0, 2, {0xAA, 0xBB}}},
      {"18 00 F0", true, {false, 0, 0, 0, 15}},
      {"FF FF FF", true, {true, 3, 7, 0xFF, 15, 15}},
      // The reserved bits are not part of the record; they are written as 1.
      {"80 00 00", true, {true}, false},
  };
  static constexpr GenerateRow<Record> kGenerateRows[] = {
      {{true, 1, 3, 0x20, 4, 0}, "BB 20 40"},
      {{}, "18 00 00"},
      {{.i_id_selector_length = 253}, nullptr},
  };
};

}  // namespace

namespace zdtest::codecs {
using DvbStructureCodecs =
    ::testing::Types<Mosaic, Telephone, ShortSmoothingBuffer, PartialTransportStream, DataBroadcast,
                     CellList, CellFrequencyLink, AnnouncementSupport, RelatedContent,
                     TimeSliceFecIdentifier>;
INSTANTIATE_TYPED_TEST_SUITE_P(DvbStructure, Codec, DvbStructureCodecs, CodecName);
}  // namespace zdtest::codecs

namespace {

// A selector and a text that fill a descriptor between them decode and regenerate unchanged;
// one byte more cannot be generated.
TEST(DataBroadcast, FullDescriptorRoundTrips) {
  zdtest::Bytes bytes = {0x00, 0x06, 0x01, 200};
  for (int i = 0; i < 200; ++i) bytes.push_back(static_cast<uint8_t>(i));
  bytes.insert(bytes.end(), {'e', 'n', 'g', 47});
  for (int i = 0; i < 47; ++i) bytes.push_back(static_cast<uint8_t>('a' + i % 26));
  ASSERT_EQ(bytes.size(), 255u);
  zdtest::DescriptorPtr d = zdtest::descriptor(0x64, bytes);
  sectab_data_broadcast_dr_t* r = sectab_DecodeDataBroadcastDr(d.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->i_selector_length, 200);
  EXPECT_EQ(r->i_text_length, 47);
  zdtest::DescriptorPtr again(sectab_GenDataBroadcastDr(r, false));
  ASSERT_TRUE(again);
  EXPECT_EQ(zdtest::to_hex(zdtest::payload(again.get())), zdtest::to_hex(bytes));
  r->i_text_length = 48;
  EXPECT_FALSE(zdtest::DescriptorPtr(sectab_GenDataBroadcastDr(r, false)));
}

// Logical cells fill a mosaic descriptor to its 255 bytes, and one cell more cannot be generated:
// 21 cells linked to events (12 bytes each) after the grid byte make 253 bytes; two elementary
// cells more make 255.
TEST(Mosaic, FullDescriptorRoundTripsAndOneCellMoreIsRefused) {
  sectab_mosaic_dr_t r{};
  r.i_cells_number = 21;
  for (uint8_t i = 0; i < 21; ++i) {
    r.p_cells[i].i_logical_cell_id = i;
    r.p_cells[i].i_cell_linkage_info = 4;
    r.p_cells[i].i_event_id = i;
  }
  r.p_cells[20].i_elementary_cells_number = 2;
  r.i_elementary_cells_number = 2;
  r.i_elementary_cell_ids[1] = 0x3F;
  zdtest::DescriptorPtr d(sectab_GenMosaicDr(&r, false));
  ASSERT_TRUE(d);
  EXPECT_EQ(d->i_length, 255);
  sectab_mosaic_dr_t* back = sectab_DecodeMosaicDr(d.get());
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(zdtest::codecs::same_record(*back, r));
  r.i_cells_number = 22;
  EXPECT_FALSE(zdtest::DescriptorPtr(sectab_GenMosaicDr(&r, false)));
}

}  // namespace
