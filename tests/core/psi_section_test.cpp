// PSI sections: creation and release, the CRC-32, the header check and section building.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Bytes;
using zdtest::hex;
using zdtest::Messages;

// A new section starts with its end mark on the first buffer byte and no payload start, because
// where the payload begins depends on the header form. The zero fill matters to the build test,
// which reads bytes past a built section and expects them still to be 0.
TEST(CorePsiSection, NewSectionIsEmptyAndZeroFilled) {
  sectab_psi_section_t* s = sectab_NewPSISection(1024);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->p_data, nullptr);
  EXPECT_EQ(s->p_payload_end, s->p_data);
  EXPECT_EQ(s->p_payload_start, nullptr);
  EXPECT_EQ(s->p_next, nullptr);
  EXPECT_EQ(s->i_length, 0);
  EXPECT_EQ(s->i_crc, 0u);
  EXPECT_EQ(Bytes(s->p_data, s->p_data + 1024), Bytes(1024, 0));
  sectab_DeletePSISections(s);
}

TEST(CorePsiSection, DeleteReleasesTheWholeChain) {
  sectab_psi_section_t* head = sectab_NewPSISection(16);
  head->p_next = sectab_NewPSISection(4096);
  head->p_next->p_next = sectab_NewPSISection(1024);
  // Counts the links before release; if a p_next were lost here, the leak would come from the
  // setup and not from the delete.
  EXPECT_EQ(zdtest::section_bytes(head).size(), 3u);
  sectab_DeletePSISections(head);  // the leak checker sees all three go
  // A null chain is accepted and does nothing, so callers need no check of their own.
  sectab_DeletePSISections(nullptr);
}

// Members and payload of a generated section, and the bytes sectab_BuildPSISection makes.
struct BuildRow {
  const char* name;
  uint8_t table_id;
  bool syntax;
  bool private_bit;
  uint16_t extension;
  uint8_t version;
  bool current_next;
  uint8_t number;
  uint8_t last_number;
  const char* payload;
  // Counts what follows the length field: the empty PAT has 5 header bytes and 4 CRC bytes, so 9;
  // the short-form TOT has 7 payload bytes and 4 CRC bytes, so 11; ST has just the 5 header bytes.
  uint16_t length;       // section_length as the generator counted it
  const char* expected;  // the buffer from table_id, one byte past the section included
  // True where four CRC bytes must follow the payload; otherwise those positions must keep the
  // buffer's zeros.
  bool crc;
};

TEST(CorePsiSection, BuildWritesTheHeaderAndTheCrcWhereTheSectionCarriesOne) {
  // Byte 1 joins the syntax bit 0x80, the private bit 0x40, the reserved 0x30 and the top of the
  // length, so both flags set give f0. Byte 5 is 0xC0 plus the version shifted left by one plus
  // current_next: version 3 and current gives c7. Version 0x25 loses its sixth bit, becomes 5 and
  // gives cb.
  const BuildRow rows[] = {
      {"empty PAT: 8 header bytes and the CRC", 0x00, true, false, 0x0001, 3, true, 0, 0, "", 9,
       "00 b0 09 00 01 c7 00 00 eb f1 89 05 00", true},
      {"private indicator, not current", 0x42, true, true, 0x1234, 5, false, 1, 2, "aa bb cc", 12,
       "42 f0 0c 12 34 ca 01 02 aa bb cc dc da 5b 6e 00", true},
      {"version keeps its five bits", 0x00, true, false, 0x0001, 0x25, true, 0, 0, "", 9,
       "00 b0 09 00 01 cb 00 00 e2 56 5f 21 00", true},
      {"short-form TOT carries a CRC", 0x73, false, true, 0, 0, false, 0, 0, "e3 32 12 35 05 f0 00",
       11, "73 70 0b e3 32 12 35 05 f0 00 b9 d9 44 2f 00", true},
      // Short form: the long-form members are not written; bytes 3 to 7 keep the payload.
      {"TDT", 0x70, false, false, 0xFFFF, 31, true, 7, 9, "e3 32 12 35 05", 5,
       "70 30 05 e3 32 12 35 05 00 00 00 00 00", false},
      {"RST", 0x71, false, false, 0xFFFF, 31, true, 7, 9, "e3 32 12 35 05", 5,
       "71 30 05 e3 32 12 35 05 00 00 00 00 00", false},
      // Long form without CRC_32: the header, and nothing after the payload.
      {"ST", 0x72, true, false, 0xFFFF, 31, true, 7, 9, "", 5,
       "72 b0 05 ff ff ff 07 09 00 00 00 00 00", false},
      {"DIT", 0x7E, true, false, 0xFFFF, 31, true, 7, 9, "", 5,
       "7e b0 05 ff ff ff 07 09 00 00 00 00 00", false},
  };
  for (const BuildRow& row : rows) {
    SCOPED_TRACE(row.name);
    Messages m;
    sectab_psi_section_t* s = sectab_NewPSISection(1024);
    s->i_table_id = row.table_id;
    s->b_syntax_indicator = row.syntax;
    s->b_private_indicator = row.private_bit;
    s->i_extension = row.extension;
    s->i_version = row.version;
    s->b_current_next = row.current_next;
    s->i_number = row.number;
    s->i_last_number = row.last_number;
    s->i_length = row.length;
    // The payload must be placed behind the room its header form will take, 8 bytes for the long
    // form and 3 for the short one, since the build call fills in the header afterwards.
    s->p_payload_start = s->p_data + (row.syntax ? 8 : 3);
    const Bytes payload = hex(row.payload);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!payload.empty()) std::memcpy(s->p_payload_start, payload.data(), payload.size());
    s->p_payload_end = s->p_payload_start + payload.size();

    sectab_BuildPSISection(m.handle(), s);
    EXPECT_EQ(zdtest::to_hex(s->p_data, hex(row.expected).size()), row.expected);
    if (row.crc) {
      EXPECT_TRUE(sectab_ValidPSISection(s));
      // The CRC lies at p_payload_end, most significant byte first, and the build leaves that
      // pointer in front of it. The member i_crc must hold the same value as the bytes.
      const uint8_t* crc = s->p_payload_end;
      EXPECT_EQ(s->i_crc,
                uint32_t(crc[0]) << 24 | uint32_t(crc[1]) << 16 | uint32_t(crc[2]) << 8 | crc[3]);
    } else {
      EXPECT_EQ(s->i_crc, 0u);
    }
    EXPECT_TRUE(m.all().empty());
    sectab_DeletePSISections(s);
  }
}

// The CRC covers p_data up to p_payload_end and is stored right behind it, so the buffer needs
// four spare bytes there: 9 + 4 fit in 16. The value is the published check value of
// CRC-32/MPEG-2.
TEST(CorePsiSection, CrcOfTheCheckStringIsTheMpegOne) {
  sectab_psi_section_t* s = sectab_NewPSISection(16);
  std::memcpy(s->p_data, "123456789", 9);
  s->p_payload_end = s->p_data + 9;
  sectab_CalculateCRC32(s);
  EXPECT_EQ(s->i_crc, 0x0376E6E7u);
  EXPECT_EQ(zdtest::to_hex(s->p_data + 9, 4), "03 76 e6 e7");
  // The end mark stays before the CRC; if it moved, a second calculation would include the first
  // result.
  EXPECT_EQ(s->p_payload_end, s->p_data + 9);
  sectab_DeletePSISections(s);
}

TEST(CorePsiSection, FlippingAnyBitOfASealedSectionBreaksItsCrc) {
  sectab_psi_section_t* s = sectab_NewPSISection(1024);
  s->i_table_id = 0x42;
  s->b_syntax_indicator = true;
  s->i_extension = 0x0C21;
  s->p_payload_start = s->p_data + 8;
  std::memcpy(s->p_payload_start, "\x01\x02\x03\x04\x05\x06\x07", 7);
  s->p_payload_end = s->p_payload_start + 7;
  // Five header bytes after the length field, seven of payload and four of CRC make 16, so the
  // loop below covers 19 bytes or 152 bits, the CRC itself included.
  s->i_length = 5 + 7 + 4;
  // Building works without a handle, as this call passes none.
  sectab_BuildPSISection(nullptr, s);
  ASSERT_TRUE(sectab_ValidPSISection(s));
  const size_t size = 3u + s->i_length;
  for (size_t bit = 0; bit < size * 8; ++bit) {
    s->p_data[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
    EXPECT_FALSE(sectab_ValidPSISection(s)) << "bit " << bit;
    // The same mask restores the bit, so each pass tests exactly one wrong bit.
    s->p_data[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
  }
  EXPECT_TRUE(sectab_ValidPSISection(s));
  sectab_DeletePSISections(s);
}

TEST(CorePsiSection, CheckAcceptsTheExpectedTableAndReportsTheHeader) {
  struct Row {
    uint8_t table_id;
    bool syntax;
    uint8_t expected;
    bool accepted;
    const char* message;
  };
  const char* const kHeader =
      "ravizeduz debug (T decoder): Table version 17, i_extension 65535, section   2 up to   3, "
      "current 1";
  const char* const kNoSyntax =
      "ravizeduz error (T decoder): invalid section (section_syntax_indicator == 0)";
  // The long form is required except for 0x70 and 0x73, which pass without the syntax indicator.
  // 0x71 is refused without it, although the build test writes that table in short form.
  const Row rows[] = {
      {0x42, true, 0x42, true, kHeader},
      {0x46, true, 0x42, false,
       "ravizeduz error (T decoder): invalid section (table_id == 0x46 expected 0x42)"},
      {0x42, false, 0x42, false, kNoSyntax},
      {0x70, false, 0x70, true, kHeader},
      {0x73, false, 0x73, true, kHeader},
      {0x71, false, 0x71, false, kNoSyntax},
      {0x00, false, 0x00, false, kNoSyntax},
      {0x70, true, 0x73, false,
       "ravizeduz error (T decoder): invalid section (table_id == 0x70 expected 0x73)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    Messages m;
    sectab_psi_section_t* s = sectab_NewPSISection(1024);
    // Only members are set and the buffer stays zeroed, so the values in the expected header
    // message can come from the members alone.
    s->i_table_id = row.table_id;
    s->b_syntax_indicator = row.syntax;
    s->i_version = 17;
    s->i_extension = 0xFFFF;
    s->i_number = 2;
    s->i_last_number = 3;
    s->b_current_next = true;
    EXPECT_EQ(sectab_CheckPSISection(m.handle(), s, row.expected, "T decoder"), row.accepted);
    EXPECT_EQ(m.texts(), std::vector<std::string>{row.message});
    sectab_DeletePSISections(s);  // the check never releases the section itself
  }
}

TEST(CorePsiSection, CheckWithoutHandleOrSectionReportsAndRefuses) {
  Messages m;
  sectab_psi_section_t* s = sectab_NewPSISection(1024);
  // Both refusals are reported on stderr, each naming the argument that was null. The second call
  // has a usable handle, yet its message list stays empty too.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(sectab_CheckPSISection(nullptr, s, 0x00, "PAT decoder"));
  EXPECT_FALSE(sectab_CheckPSISection(m.handle(), nullptr, 0x00, "PAT decoder"));
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("psi"), std::string::npos) << report;
  EXPECT_NE(report.find("p_sectab"), std::string::npos);
  EXPECT_NE(report.find("p_section"), std::string::npos);
  EXPECT_TRUE(m.all().empty());
  sectab_DeletePSISections(s);
}

}  // namespace
