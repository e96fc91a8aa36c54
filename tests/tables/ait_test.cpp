// AIT: decoding, gathering under the demultiplexer and generation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tables/dvb_si_support.h"

namespace {

using zdsi::Bytes;
using AitFeed = zdsi::Feed<sectab_ait_t, sectab_ait_delete>;
using AitPtr = AitFeed::Ptr;

constexpr uint16_t kPid = 0x0100;
constexpr uint16_t kHbbtv = 0x0010;  // application_type, test_application_flag clear

// "t74 x0010 v3 c1 type10 test0 02:01 | 0000000a.0001 c1 01:0102 | ..."
std::string describe(const sectab_ait_t& ait) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "t%02x x%04x v%d c%d type%x test%d", ait.i_table_id,
                ait.i_extension, ait.i_version, ait.b_current_next,
                sectab_ait_application_type(&ait), sectab_ait_test_application(&ait));
  std::string s = buf + zdsi::picture(ait.p_first_descriptor);
  for (auto* a = ait.p_first_application; a; a = a->p_next) {
    std::snprintf(buf, sizeof buf, " | %08x.%04x c%d", a->i_organisation_id, a->i_application_id,
                  a->i_control_code);
    s += buf + zdsi::picture(a->p_first_descriptor);
  }
  return s;
}

zdsi::Generated generate(sectab_ait_t* ait) {
  return zdsi::generate([&](sectab_t* h) { return sectab_ait_sections_generate(h, ait); });
}

// Decodes one section given by its payload and returns the picture of the delivered table.
std::string decoded(const std::string& payload_hex, uint16_t extension = kHbbtv) {
  AitFeed f(kPid);
  EXPECT_TRUE(sectab_ait_attach(f.h(), 0x74, extension, &AitFeed::on_table, &f));
  f.push(zdsi::long_section(0x74, extension, payload_hex));
  return f.tables.size() == 1 ? describe(*f.tables[0]) : "not delivered";
}

// An AIT with a transport protocol descriptor in the common loop and two applications, the
// first with an application name.
AitPtr small_ait() {
  AitPtr ait(sectab_ait_new(0x74, kHbbtv, 3, true));
  const Bytes http = zdtest::hex("0003 01 00");
  sectab_ait_descriptor_add(ait.get(), 0x02, static_cast<uint8_t>(http.size()), http.data());
  const Bytes name = zdtest::hex("656E67 02 5A44");
  sectab_ait_application_descriptor_add(sectab_ait_application_add(ait.get(), 0x0000000A, 1, 1),
                                        0x01, static_cast<uint8_t>(name.size()), name.data());
  sectab_ait_application_add(ait.get(), 0x0000000A, 2, 2);
  return ait;
}

// ---------------------------------------------------------------------------------------------

TEST(AitDecode, ReadsCommonDescriptorsAndApplications) {
  EXPECT_EQ(decoded("F004 0202AABB"
                    "F016"
                    "0000000A 0001 01 F004 01020102"  // AUTOSTART, one descriptor
                    "00000BEE FFFF 04 F000"),         // KILL, none
            "t74 x0010 v1 c1 type10 test0 02:aabb | 0000000a.0001 c1 01:0102 | 00000bee.ffff c4");
  // The extension carries the test flag and the application type.
  EXPECT_EQ(decoded("F000 F000", 0x8001), "t74 x8001 v1 c1 type1 test1");
}

// Loops that announce more than the section holds are cut at its end; a descriptor past its loop
// is left out; an application header that the application loop or the CRC_32 cuts is not read.
TEST(AitDecode, CutAndOverlongLoopsAreRefusedCleanly) {
  struct Row {
    const char* name;
    const char* payload;
    const char* expected;
  };
  const Row rows[] = {
      {"common loop past the section", "F0FF 0201AA", "t74 x0010 v1 c1 type10 test0 02:aa"},
      {"descriptor past the common loop", "F002 0205AABBCCDDEE F009 0000000A 0001 01 F000",
       "t74 x0010 v1 c1 type10 test0 | 0000000a.0001 c1"},
      {"application loop past the section", "F000 F0FF 0000000A 0001 01 F000",
       "t74 x0010 v1 c1 type10 test0 | 0000000a.0001 c1"},
      {"application loop shorter than a header", "F000 F008 0000000A 0001 01 F000",
       "t74 x0010 v1 c1 type10 test0"},
      {"application descriptors past the section", "F000 F009 0000000A 0001 01 F0FF 0101AA",
       "t74 x0010 v1 c1 type10 test0 | 0000000a.0001 c1 01:aa"},
      {"descriptor past its application loop",
       "F000 F017 0000000A 0001 01 F002 0103AABBCC 0000000A 0002 02 F000",
       "t74 x0010 v1 c1 type10 test0 | 0000000a.0001 c1 | 0000000a.0002 c2"},
      {"no room for the application loop length", "F000", "t74 x0010 v1 c1 type10 test0"},
      {"no room for the common loop length", "", "t74 x0010 v1 c1 type10 test0"},
  };
  for (const Row& row : rows) EXPECT_EQ(decoded(row.payload), row.expected) << row.name;
}

TEST(AitGather, AlreadyAndNoSuchUseTheHouseMessages) {
  AitFeed f(kPid);
  EXPECT_TRUE(sectab_ait_attach(f.h(), 0x74, kHbbtv, &AitFeed::on_table, &f));
  EXPECT_FALSE(sectab_ait_attach(f.h(), 0x74, kHbbtv, &AitFeed::on_table, &f));
  sectab_ait_detach(f.h(), 0x74, 0x0001);
  EXPECT_EQ(f.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (AIT decoder): Already a decoder for "
                                      "(table_id == 0x74,extension == 0x10)",
                                      "ravizeduz error (AIT Decoder): No such AIT decoder "
                                      "(table_id == 0x74,extension == 0x01)"}));
}

// ---------------------------------------------------------------------------------------------

TEST(AitGenerate, WritesTheExactBytesOfASmallTable) {
  AitPtr ait = small_ait();
  zdsi::Generated g = generate(ait.get());
  ASSERT_EQ(g.sections.size(), 1u);
  zdtest::SectionSpec spec;
  spec.table_id = 0x74;
  spec.private_bit = true;  // reserved_future_use
  spec.extension = kHbbtv;
  spec.version = 3;
  spec.payload = zdtest::hex(
      "F006 0204 00030100"
      "F01A 0000000A 0001 01 F008 0106656E67025A44"
      "     0000000A 0002 02 F000");
  EXPECT_EQ(zdtest::to_hex(g.sections[0]), zdtest::to_hex(zdtest::build_section(spec)));
  EXPECT_TRUE(g.messages.empty());
}

TEST(AitGenerate, RoundTripsThroughTheDecoder) {
  AitPtr ait = small_ait();
  AitFeed f(kPid);
  ASSERT_TRUE(sectab_ait_attach(f.h(), 0x74, kHbbtv, &AitFeed::on_table, &f));
  f.push(sectab_ait_sections_generate(f.h(), ait.get()));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(describe(*f.tables[0]), describe(*ait));
  EXPECT_EQ(describe(*f.tables[0]),
            "t74 x0010 v3 c1 type10 test0 02:00030100 | 0000000a.0001 c1 01:656e67025a44"
            " | 0000000a.0002 c2");
}

// Applications beyond one section move to the next, which carries an empty common loop; common
// descriptors beyond one section open sections of their own, with an empty application loop.
TEST(AitGenerate, SpreadsOverSectionsAndComesBackWhole) {
  AitPtr ait(sectab_ait_new(0x74, kHbbtv, 0, true));
  const Bytes data(200, 0x5A);
  for (int i = 0; i < 6; ++i) sectab_ait_descriptor_add(ait.get(), 0x02, 200, data.data());
  for (int i = 0; i < 200; ++i)
    sectab_ait_application_add(ait.get(), 0x0A, static_cast<uint16_t>(i), 1);
  zdsi::Generated g = generate(ait.get());
  // A common descriptor is written while the section's bytes and its length stay within 1016:
  // 4 of them (808 bytes) in section 0, the other 2 and 67 applications in section 1, 112 (the
  // most a section holds) in section 2, the last 21 in section 3.
  ASSERT_EQ(g.sections.size(), 4u);
  EXPECT_EQ(g.sections[0].size(), 12u + 4 * 202 + 4);
  EXPECT_EQ(zdsi::length12(g.sections[0], 10 + 4 * 202), 0);
  EXPECT_EQ(zdsi::length12(g.sections[1], 8), 2 * 202);
  EXPECT_EQ(zdsi::length12(g.sections[1], 10 + 2 * 202), 67 * 9);
  EXPECT_EQ(zdsi::length12(g.sections[2], 8), 0);
  EXPECT_EQ(g.sections[2].size(), 1024u);
  EXPECT_EQ(g.sections[3].size(), 12u + 21 * 9 + 4);
  AitFeed f(kPid);
  ASSERT_TRUE(sectab_ait_attach(f.h(), 0x74, kHbbtv, &AitFeed::on_table, &f));
  f.push(sectab_ait_sections_generate(f.h(), ait.get()));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(describe(*f.tables[0]), describe(*ait));
}

}  // namespace
