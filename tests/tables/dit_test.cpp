// DIT: decoding, gathering under the demultiplexer and generation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/dvb_si_support.h"

namespace {

using zdsi::Bytes;
using DitFeed = zdsi::Feed<sectab_dit_t, sectab_dit_delete>;
using DitPtr = DitFeed::Ptr;

Bytes dit_section(const std::string& payload_hex) {
  zdtest::SectionSpec spec;
  spec.table_id = 0x7E;
  spec.syntax = false;
  spec.private_bit = true;
  spec.payload = zdtest::hex(payload_hex);
  return zdtest::build_section(spec);
}

// Every section is delivered as it comes, an identical one too: each marks a discontinuity.
TEST(DitDecode, EverySectionIsDeliveredWithItsTransitionFlag) {
  DitFeed f(0x1E);
  ASSERT_TRUE(sectab_dit_attach(f.h(), 0x7E, 0, &DitFeed::on_table, &f));
  for (const char* payload : {"FF", "FF", "7F", "80"}) f.push(dit_section(payload));
  ASSERT_EQ(f.tables.size(), 4u);
  std::vector<bool> flags;
  for (const auto& t : f.tables) flags.push_back(t->b_transition_flag);
  EXPECT_EQ(flags, (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(f.tables[0]->i_table_id, 0x7E);
  EXPECT_TRUE(f.messages.errors().empty());
}

// A DIT cut before its one byte is refused with a message; the next whole one is delivered.
TEST(DitDecode, ASectionWithoutItsByteIsRefused) {
  DitFeed f(0x1E);
  ASSERT_TRUE(sectab_dit_attach(f.h(), 0x7E, 0, &DitFeed::on_table, &f));
  f.push(dit_section(""));
  EXPECT_TRUE(f.tables.empty());
  EXPECT_EQ(f.messages.errors(),
            (std::vector<std::string>{
                "ravizeduz error (DIT decoder): DIT has an invalid payload size (0 bytes) !!!"}));
  f.push(dit_section("FF"));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_TRUE(f.tables[0]->b_transition_flag);
}

// Registered by table_id alone: the messages name extension 0 whatever extension is given.
TEST(DitGather, AlreadyAndNoSuchNameTheTableIdAlone) {
  DitFeed f(0x1E);
  EXPECT_TRUE(sectab_dit_attach(f.h(), 0x7E, 0x1234, &DitFeed::on_table, &f));
  EXPECT_FALSE(sectab_dit_attach(f.h(), 0x7E, 0x0005, &DitFeed::on_table, &f));
  sectab_dit_detach(f.h(), 0x7F, 0x0005);
  EXPECT_EQ(f.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (DIT decoder): Already a decoder for "
                                      "(table_id == 0x7e,extension == 0x00)",
                                      "ravizeduz error (DIT Decoder): No such DIT decoder "
                                      "(table_id == 0x7f,extension == 0x00)"}));
}

TEST(DitGenerate, WritesTheExactBytesAndRoundTrips) {
  for (bool flag : {true, false}) {
    DitPtr dit(sectab_dit_new(0x7E, 0, 0, true, flag));
    // A short-form section without CRC_32.
    zdtest::Messages messages;
    sectab_psi_section_t* chain = sectab_dit_sections_generate(messages.handle(), dit.get());
    const std::vector<Bytes> sections = zdtest::section_bytes(chain);
    sectab_DeletePSISections(chain);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(zdtest::to_hex(sections[0]), flag ? "7e 70 01 ff" : "7e 70 01 7f");
    EXPECT_TRUE(messages.texts().empty());
    DitFeed f(0x1E);
    ASSERT_TRUE(sectab_dit_attach(f.h(), 0x7E, 0, &DitFeed::on_table, &f));
    f.push(sectab_dit_sections_generate(f.h(), dit.get()));
    ASSERT_EQ(f.tables.size(), 1u);
    EXPECT_EQ(f.tables[0]->b_transition_flag, flag);
  }
}

}  // namespace
