// TDT/TOT: every section delivered, the time as transmitted, the TOT's descriptors, and the one
// generated section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/dvb_si_support.h"

namespace {

using zdsi::Bytes;
using TotFeed = zdsi::Feed<sectab_tot_t, sectab_tot_delete>;
using TotPtr = TotFeed::Ptr;

// EN 300 468's example: 1993-10-13 12:45:00.
constexpr uint64_t kExampleTime = 0xC079124500u;

// Registers the decoder with this object's own address as the callback data, so a receiver has to
// stay in place until its sections have been pushed. A failed attach is only an EXPECT: the test
// goes on and then fails on its table count.
struct TotReceiver : TotFeed {
  explicit TotReceiver(uint8_t table_id = 0x73) : TotFeed(0x14) {
    EXPECT_TRUE(sectab_tot_attach(h(), table_id, 0, &TotFeed::on_table, this));
  }
};

// The sections come back as byte strings together with the messages the generator raised, so a
// test can check both from one call.
zdsi::Generated generate(sectab_tot_t* tot) {
  return zdsi::generate([&](sectab_t* h) { return sectab_tot_sections_generate(h, tot); });
}

// Builds a section without the long header, so there are no extension, version or section number
// fields. For a TOT a payload of 7 bytes becomes 3 + 7 + 4 = 14 bytes, with the header before it
// and the CRC_32 after it.
Bytes short_section(uint8_t table_id, const std::string& payload_hex, int length = -1) {
  zdtest::SectionSpec spec;
  spec.table_id = table_id;
  spec.syntax = false;
  spec.payload = zdtest::hex(payload_hex);
  spec.length_override = length;
  return zdtest::build_section(spec);
}

// Each descriptor takes the first bytes of one ramp 00 01 02 ..., and 255, the largest 8-bit
// length, is covered by the buffer. In the loop a descriptor costs its length plus 2 header bytes.
TotPtr tot_with(std::vector<uint8_t> lengths) {
  TotPtr tot(sectab_tot_new(0x73, 0, 0, true, kExampleTime));
  Bytes data(255);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  for (uint8_t length : lengths) sectab_tot_descriptor_add(tot.get(), 0x58, length, data.data());
  return tot;
}

// ---------------------------------------------------------------------------------------------

TEST(TotGenerate, ATdtRecordWithoutDescriptorsIsThe8ByteTdt) {
  // Extension 9, version 3 and the false current_next must leave no trace, because a short section
  // has no field for them. The 8 bytes are 3 of header and 5 of time, without a CRC_32.
  TotPtr tot(sectab_tot_new(0x70, 9, 3, false, kExampleTime));
  zdtest::Messages messages;
  sectab_psi_section_t* s = sectab_tot_sections_generate(messages.handle(), tot.get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->p_payload_end - s->p_data, 8);
  // The section_length is the low 12 bits of 30 05, so 5: only the time follows the header.
  EXPECT_EQ(zdtest::to_hex(s->p_data, 8), "70 30 05 c0 79 12 45 00");
  EXPECT_EQ(s->p_next, nullptr);
  EXPECT_TRUE(messages.all().empty());
  // Called directly and not through generate(), the generator leaves the chain to the test, which
  // has to free it.
  sectab_DeletePSISections(s);
}

// A TOT whose descriptor loop is empty is a valid TOT, not a TDT: decoded and generated again it
// gives back its own 14 bytes.
TEST(TotGenerate, ATotWithAnEmptyLoopIsRegeneratedAsItself) {
  const Bytes section = short_section(0x73, "C0 79 12 45 00 F0 00");
  ASSERT_EQ(section.size(), 14u);
  TotReceiver r;
  // The decoded table goes straight back into the generator. It has no descriptors, just like a
  // TDT, so only its table_id 0x73 can tell the generator to write the loop length and the CRC_32.
  r.push(section);
  ASSERT_EQ(r.tables.size(), 1u);
  EXPECT_EQ(r.tables[0]->i_table_id, 0x73);
  zdsi::Generated g = generate(r.tables[0].get());
  ASSERT_EQ(g.sections.size(), 1u);
  EXPECT_EQ(zdtest::to_hex(g.sections[0]), zdtest::to_hex(section));
  EXPECT_TRUE(g.messages.empty());
}

TEST(TotGenerate, OneLocalTimeOffsetDescriptorMakesThe29ByteTot) {
  // The record says 0x70 but has a descriptor, which a TDT cannot carry, so the section comes out
  // with table_id 0x73. A TDT results only when 0x70 and an empty descriptor list come together,
  // as in the first test.
  TotPtr tot(sectab_tot_new(0x70, 0, 0, true, kExampleTime));
  Bytes offset = zdtest::hex("44 45 55 02 00 30 C0 79 12 45 00 00 30");
  sectab_tot_descriptor_add(tot.get(), 0x58, 13, offset.data());
  zdsi::Generated g = generate(tot.get());
  ASSERT_EQ(g.sections.size(), 1u);
  const Bytes& s = g.sections[0];
  ASSERT_EQ(s.size(), 29u);
  // The loop length 0x00f is 2 + 13 = 15 and the section_length 0x01a is 26, the 29 bytes less the
  // 3 up to and including the length field.
  EXPECT_EQ(zdtest::to_hex(Bytes(s.begin(), s.begin() + 25)),
            "73 30 1a c0 79 12 45 00 f0 0f 58 0d 44 45 55 02 00 30 c0 79 12 45 00 00 30");
  // The CRC_32 covers everything before itself, here 25 bytes, and is stored with its highest byte
  // first.
  const uint32_t crc = zdtest::crc32_bitwise(s.data(), 25);
  EXPECT_EQ(zdtest::to_hex(Bytes(s.begin() + 25, s.end())),
            zdtest::to_hex(Bytes{static_cast<uint8_t>(crc >> 24), static_cast<uint8_t>(crc >> 16),
                                 static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)}));
  EXPECT_TRUE(g.messages.empty());

  // The receiver listens for 0x73, so it gets this section only because the generator changed the
  // table_id.
  TotReceiver r;
  r.push(s);
  ASSERT_EQ(r.tables.size(), 1u);
  EXPECT_EQ(r.tables[0]->i_utc_time, kExampleTime);
  EXPECT_EQ(zdsi::picture(r.tables[0]->p_first_descriptor), " 58:444555020030c0791245000030");
}

TEST(TotGenerate, DescriptorsOf300BytesGiveTheLoopLengthF12C) {
  // Two descriptors of 2 + 148 bytes make 300 = 0x12C. The length is 12 bits wide, and the four
  // reserved bits above it are written as ones, hence F1 2C at bytes 8 and 9, after the header and
  // the time.
  TotPtr tot = tot_with({148, 148});
  zdsi::Generated g = generate(tot.get());
  ASSERT_EQ(g.sections.size(), 1u);
  EXPECT_EQ(g.sections[0][8], 0xF1);
  EXPECT_EQ(g.sections[0][9], 0x2C);
}

// 15 descriptors of 257 bytes and one of 227 end the loop at byte 4092: the section fills all
// 4096 bytes of its buffer, and its self-check reads exactly those.
TEST(TotGenerate, ASectionFillingItsWholeBufferChecksItself) {
  std::vector<uint8_t> lengths(15, 255);
  lengths.push_back(225);
  TotPtr tot = tot_with(lengths);
  zdtest::Messages messages;
  sectab_psi_section_t* s = sectab_tot_sections_generate(messages.handle(), tot.get());
  ASSERT_NE(s, nullptr);
  // p_payload_end lies behind the CRC_32 here: the loop ends at 10 + 15 * 257 + 227 = 4092 and the
  // checksum adds 4.
  EXPECT_EQ(s->p_payload_end - s->p_data, 4096);
  EXPECT_EQ(s->i_length, 4093);
  EXPECT_TRUE(messages.all().empty());
  sectab_DeletePSISections(s);
}

TEST(TotGenerate, DescriptorsBeyondTheSectionAreLeftOutAfterOneMessage) {
  std::vector<uint8_t> lengths(15, 255);
  lengths.push_back(226);  // would end the loop at 4093
  // This one needs only 3 bytes and would still fit after the fifteenth, yet it is left out too:
  // the generator stops at the first descriptor that does not fit, so no later one takes its
  // place.
  lengths.push_back(1);
  TotPtr tot = tot_with(lengths);
  zdsi::Generated g = generate(tot.get());
  ASSERT_EQ(g.sections.size(), 1u);
  EXPECT_EQ(g.sections[0].size(), 10u + 15 * 257 + 4);
  EXPECT_EQ(zdsi::length12(g.sections[0], 8), 15 * 257);
  EXPECT_EQ(g.messages,
            (std::vector<std::string>{"ravizeduz error (TDT/TOT generator): TOT does "
                                      "not fit into one section as it ought to be !!!"}));
}

// ---------------------------------------------------------------------------------------------

TEST(TotGather, ATdtIsDeliveredWithTheHeaderOfAShortSection) {
  TotReceiver r(0x70);
  r.push(short_section(0x70, "C079124500"));
  ASSERT_EQ(r.tables.size(), 1u);
  const sectab_tot_t& t = *r.tables[0];
  EXPECT_EQ(t.i_table_id, 0x70);
  // A short section carries none of these three fields, so the decoder fills in 0, 0 and true.
  EXPECT_EQ(t.i_extension, 0);
  EXPECT_EQ(t.i_version, 0);
  EXPECT_TRUE(t.b_current_next);
  EXPECT_EQ(t.i_utc_time, kExampleTime);
  EXPECT_EQ(t.p_first_descriptor, nullptr);
}

// The TDT has no version that could mark the second section as a repeat, so identical bytes must
// reach the callback again.
TEST(TotGather, TheSameTdtTwiceIsDeliveredTwice) {
  TotReceiver r(0x70);
  r.push(short_section(0x70, "C079124500"));
  r.push(short_section(0x70, "C079124500"));
  EXPECT_EQ(r.tables.size(), 2u);
  EXPECT_TRUE(r.messages.errors().empty());
}

TEST(TotGather, ATdtOfAnotherLengthIsReportedAndStillDelivered) {
  TotReceiver r(0x70);
  // The two extra bytes make the payload 7 instead of 5. The time is still read from the first
  // five.
  r.push(short_section(0x70, "C079124500 0000"));
  EXPECT_EQ(r.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (TDT decoder): TDT has "
                                      "an invalid payload size (7 bytes) !!!"}));
  ASSERT_EQ(r.tables.size(), 1u);
  EXPECT_EQ(r.tables[0]->i_utc_time, kExampleTime);
}

TEST(TotGather, OneDecoderPerTableIdRegisteredWithExtensionZero) {
  TotFeed f(0x14);
  ASSERT_TRUE(sectab_tot_attach(f.h(), 0x70, 0, &TotFeed::on_table, &f));
  // The extension 3 is not used as given: the attach collides with the decoder registered under 0,
  // and the message names 0x00. The table_id alone decides, so 0x73 is accepted next to 0x70.
  EXPECT_FALSE(sectab_tot_attach(f.h(), 0x70, 3, &TotFeed::on_table, &f));
  EXPECT_TRUE(sectab_tot_attach(f.h(), 0x73, 5, &TotFeed::on_table, &f));
  EXPECT_EQ(f.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (TDT/TOT decoder): Already a decoder for "
                                      "(table_id == 0x70,extension == 0x00)"}));
  // The temporary table lives until the end of this statement, long enough for generate() to read
  // it.
  f.push(generate(tot_with({2}).get()).sections);  // routed with extension 0
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(f.tables[0]->i_table_id, 0x73);
}

TEST(TotGather, DetachingAMissingDecoderNamesExtensionZero) {
  TotFeed f(0x14);
  ASSERT_TRUE(sectab_tot_attach(f.h(), 0x70, 0, &TotFeed::on_table, &f));
  // The extension 9 is replaced by 0 as on attach. The failed detach must leave the decoder for
  // 0x70 working, which the push below checks.
  sectab_tot_detach(f.h(), 0x73, 9);
  EXPECT_EQ(f.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (TDT/TOT Decoder): No such TDT/TOT decoder "
                                      "(table_id == 0x73,extension == 0x00)"}));
  f.push(short_section(0x70, "C079124500"));
  EXPECT_EQ(f.tables.size(), 1u);
}

TEST(TotGather, WithoutCallbackEveryTableIsReleased) {
  TotFeed f(0x14);
  // Without a callback nobody takes over the decoded table, so the decoder has to free it itself.
  ASSERT_TRUE(sectab_tot_attach(f.h(), 0x70, 0, nullptr, nullptr));
  f.push(short_section(0x70, "C079124500"));  // the leak checker sees it go
  EXPECT_TRUE(f.messages.errors().empty());
}

// ---------------------------------------------------------------------------------------------

struct LoopRow {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits and
  // underscores only.
  const char* name;
  const char* payload;      // after UTC_time
  const char* descriptors;  // as decoded
};
class TotDecodeLoop : public ::testing::TestWithParam<LoopRow> {};

TEST_P(TotDecodeLoop, TakesTheDescriptorsWhoseHeaderLiesInTheLoopAndDataInTheSection) {
  TotReceiver r;
  r.push(short_section(0x73, std::string("C079124500") + GetParam().payload));
  ASSERT_EQ(r.tables.size(), 1u);
  EXPECT_EQ(zdsi::picture(r.tables[0]->p_first_descriptor), GetParam().descriptors);
}
// In the first row the loop of 5 bytes is used up exactly by 58 01 AA and 58 00. In the second it
// ends after AA, but the descriptor keeps all 3 bytes because the section holds them. In the third
// the loop announces 10 bytes and the second descriptor 9, while only BB is left before the
// CRC_32, so decoding stops with the first descriptor kept. The last row has the four bits above
// the length cleared.
INSTANTIATE_TEST_SUITE_P(
    Rows, TotDecodeLoop,
    ::testing::Values(
        LoopRow{"ALastEmptyDescriptorEndingTheLoop", "F005 5801AA 5800", " 58:aa 58:"},
        // The loop's length bounds where a descriptor starts, not where its data ends.
        LoopRow{"DataPastTheLoopButInTheSection", "F003 5803 AABBCC", " 58:aabbcc"},
        LoopRow{"DataPastTheSectionEndsTheLoop", "F00A 5801AA 5809BB", " 58:aa"},
        LoopRow{"AHeaderPastTheLoopIsNotRead", "F003 5801AA 5801BB", " 58:aa"},
        LoopRow{"ReservedBitsAreIgnored", "0003 5801AA", " 58:aa"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TotRoundTrip, ATotOfManyDescriptors) {
  // The empty and the longest possible descriptor are both included. The loop holds 388 data bytes
  // and 6 * 2 header bytes, 400 in all, so its length needs more than 8 bits.
  TotPtr tot = tot_with({13, 0, 255, 100, 13, 7});
  TotReceiver r;
  r.push(generate(tot.get()).sections);
  ASSERT_EQ(r.tables.size(), 1u);
  EXPECT_EQ(r.tables[0]->i_utc_time, tot->i_utc_time);
  EXPECT_EQ(zdsi::picture(r.tables[0]->p_first_descriptor), zdsi::picture(tot->p_first_descriptor));
}

TEST(TotRoundTrip, ATdt) {
  // All 40 bits have to survive: the 16-bit date E4A5 with its top bit set, then 23:59:59 in BCD.
  TotPtr tot(sectab_tot_new(0x70, 0, 0, true, 0xE4A5235959u));
  TotReceiver r(0x70);
  r.push(generate(tot.get()).sections);
  ASSERT_EQ(r.tables.size(), 1u);
  EXPECT_EQ(r.tables[0]->i_utc_time, 0xE4A5235959u);
}

}  // namespace
