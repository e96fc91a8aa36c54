// SIT: decoding, gathering under the demultiplexer and generation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tables/dvb_si_support.h"

namespace {

using zdsi::Bytes;
using SitFeed = zdsi::Feed<sectab_sit_t, sectab_sit_delete>;
using SitPtr = SitFeed::Ptr;

// "t7f xffff v3 c1 63:01 | 0101 r4 48:01 | ..."
std::string describe(const sectab_sit_t& sit) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "t%02x x%04x v%d c%d", sit.i_table_id, sit.i_extension,
                sit.i_version, sit.b_current_next);
  std::string s = buf + zdsi::picture(sit.p_first_descriptor);
  for (auto* sv = sit.p_first_service; sv; sv = sv->p_next) {
    std::snprintf(buf, sizeof buf, " | %04x r%d", sv->i_service_id, sv->i_running_status);
    s += buf + zdsi::picture(sv->p_first_descriptor);
  }
  return s;
}

zdsi::Generated generate(sectab_sit_t* sit) {
  return zdsi::generate([&](sectab_t* h) { return sectab_sit_sections_generate(h, sit); });
}

// Decodes one section given by its payload and returns the picture of the delivered table.
std::string decoded(const std::string& payload_hex) {
  SitFeed f(0x1F);
  EXPECT_TRUE(sectab_sit_attach(f.h(), 0x7F, 0xFFFF, &SitFeed::on_table, &f));
  f.push(zdsi::long_section(0x7F, 0xFFFF, payload_hex));
  return f.tables.size() == 1 ? describe(*f.tables[0]) : "not delivered";
}

// A SIT with a partial transport stream descriptor and two services, one with a descriptor.
SitPtr small_sit() {
  SitPtr sit(sectab_sit_new(0x7F, 0xFFFF, 5, true));
  const Bytes partial = zdtest::hex("C00001 C00002 FFFF");
  sectab_sit_descriptor_add(sit.get(), 0x63, static_cast<uint8_t>(partial.size()), partial.data());
  const Bytes name = zdtest::hex("01 00 01 41");
  sectab_sit_service_descriptor_add(sectab_sit_service_add(sit.get(), 0x0101, 4), 0x48,
                                    static_cast<uint8_t>(name.size()), name.data());
  sectab_sit_service_add(sit.get(), 0x0102, 1);
  return sit;
}

// ---------------------------------------------------------------------------------------------

TEST(SitDecode, ReadsTransmissionInfoAndServices) {
  EXPECT_EQ(decoded("F005 6303 AABBCC"
                    "0101 C004 48020102"  // running 4
                    "0102 9000"),         // running 1
            "t7f xffff v1 c1 63:aabbcc | 0101 r4 48:0102 | 0102 r1");
}

// Loops that announce more than the section holds: a transmission_info loop cut at the end of the
// section keeps what lies within it, a service loop past the section keeps its service without
// descriptors and ends the section, a descriptor past its service loop is left out.
TEST(SitDecode, CutAndOverlongLoopsAreRefusedCleanly) {
  struct Row {
    const char* name;
    const char* payload;
    const char* expected;
  };
  const Row rows[] = {
      {"transmission_info loop past the section", "F0FF 6301AA", "t7f xffff v1 c1 63:aa"},
      // stepped over by 2 + 5 bytes as declared: the services start there
      {"descriptor past the transmission_info loop", "F002 6305AABBCCDDEE 0001 C000",
       "t7f xffff v1 c1 | 0001 r4"},
      {"service loop past the section", "F000 0001 C010 4801AA 0002 C000",
       "t7f xffff v1 c1 | 0001 r4"},
      {"descriptor past its service loop", "F000 0001 C002 4803AABBCC 0002 C000",
       "t7f xffff v1 c1 | 0001 r4 | 0002 r4"},
      {"a service header cut by the CRC_32", "F000 0001 C000 0002 C0", "t7f xffff v1 c1 | 0001 r4"},
      {"no room for the transmission_info length", "", "t7f xffff v1 c1"},
  };
  for (const Row& row : rows) EXPECT_EQ(decoded(row.payload), row.expected) << row.name;
}

TEST(SitGather, AlreadyAndNoSuchUseTheHouseMessages) {
  SitFeed f(0x1F);
  EXPECT_TRUE(sectab_sit_attach(f.h(), 0x7F, 0xFFFF, &SitFeed::on_table, &f));
  EXPECT_FALSE(sectab_sit_attach(f.h(), 0x7F, 0xFFFF, &SitFeed::on_table, &f));
  sectab_sit_detach(f.h(), 0x7F, 0x0001);
  EXPECT_EQ(f.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (SIT decoder): Already a decoder for "
                                      "(table_id == 0x7f,extension == 0xffff)",
                                      "ravizeduz error (SIT Decoder): No such SIT decoder "
                                      "(table_id == 0x7f,extension == 0x01)"}));
}

// ---------------------------------------------------------------------------------------------

TEST(SitGenerate, WritesTheExactBytesOfASmallTable) {
  SitPtr sit = small_sit();
  zdsi::Generated g = generate(sit.get());
  ASSERT_EQ(g.sections.size(), 1u);
  zdtest::SectionSpec spec;
  spec.table_id = 0x7F;
  spec.private_bit = true;  // DVB_reserved_future_use
  spec.extension = 0xFFFF;
  spec.version = 5;
  spec.payload = zdtest::hex("F00A 6308 C00001C00002FFFF  0101 C006 480401000141  0102 9000");
  EXPECT_EQ(zdtest::to_hex(g.sections[0]), zdtest::to_hex(zdtest::build_section(spec)));
  EXPECT_TRUE(g.messages.empty());
}

TEST(SitGenerate, RoundTripsThroughTheDecoder) {
  SitPtr sit = small_sit();
  // running_status keeps its 3 bits.
  sectab_sit_service_add(sit.get(), 0x0103, 9);
  SitFeed f(0x1F);
  ASSERT_TRUE(sectab_sit_attach(f.h(), 0x7F, 0xFFFF, &SitFeed::on_table, &f));
  f.push(sectab_sit_sections_generate(f.h(), sit.get()));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(describe(*f.tables[0]),
            "t7f xffff v5 c1 63:c00001c00002ffff | 0101 r4 48:01000141 | 0102 r1 | 0103 r1");
}

TEST(SitGenerate, ACorruptedByteIsRefusedByTheDecoder) {
  SitPtr sit = small_sit();
  sectab_psi_section_t* chain = sectab_sit_sections_generate(nullptr, sit.get());
  ASSERT_NE(chain, nullptr);
  chain->p_data[12] ^= 0x01;
  SitFeed f(0x1F, SECTAB_MSG_ERROR);
  ASSERT_TRUE(sectab_sit_attach(f.h(), 0x7F, 0xFFFF, &SitFeed::on_table, &f));
  f.push(chain);
  EXPECT_TRUE(f.tables.empty());
  EXPECT_EQ(f.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (misc PSI): Bad CRC_32 table 0x7f !!!"}));
}

// Services beyond one section move to the next, which carries an empty transmission_info loop;
// transmission_info descriptors beyond one section open sections of their own.
TEST(SitGenerate, SpreadsOverSectionsAndComesBackWhole) {
  SitPtr sit(sectab_sit_new(0x7F, 0xFFFF, 0, true));
  const Bytes data(200, 0x5A);
  for (int i = 0; i < 6; ++i) sectab_sit_descriptor_add(sit.get(), 0x63, 200, data.data());
  for (int i = 0; i < 300; ++i) sectab_sit_service_add(sit.get(), static_cast<uint16_t>(i), 4);
  zdsi::Generated g = generate(sit.get());
  // 5 descriptors (1010 bytes) fill section 0, the sixth and 202 services section 1, then the
  // last 98 services.
  ASSERT_EQ(g.sections.size(), 3u);
  EXPECT_EQ(g.sections[0].size(), 10u + 5 * 202 + 4);
  EXPECT_EQ(zdsi::length12(g.sections[1], 8), 202);
  EXPECT_EQ(g.sections[1].size(), 10u + 202 + 202 * 4 + 4);
  EXPECT_EQ(zdsi::length12(g.sections[2], 8), 0);
  EXPECT_EQ(g.sections[2].size(), 10u + 98 * 4 + 4);
  SitFeed f(0x1F);
  ASSERT_TRUE(sectab_sit_attach(f.h(), 0x7F, 0xFFFF, &SitFeed::on_table, &f));
  f.push(sectab_sit_sections_generate(f.h(), sit.get()));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(describe(*f.tables[0]), describe(*sit));
}

}  // namespace
