// BAT: what differs from the NIT (whose layout tests run for the BAT too, in nit_test.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/dvb_si_support.h"

namespace {

using BatFeed = zdsi::Feed<sectab_bat_t, sectab_bat_delete>;

TEST(BatGenerate, AlwaysWritesTableId0x4AWithTheBouquetId) {
  BatFeed::Ptr bat(sectab_bat_new(0x4B, 0x0C0D, 7, false));
  zdsi::Generated g =
      zdsi::generate([&](sectab_t* h) { return sectab_bat_sections_generate(h, bat.get()); });
  ASSERT_EQ(g.sections.size(), 1u);
  EXPECT_EQ(zdtest::to_hex(zdsi::Bytes(g.sections[0].begin(), g.sections[0].begin() + 8)),
            "4a f0 0d 0c 0d ce 00 00");
}

TEST(BatGather, DeliversTheHeaderOfItsSections) {
  BatFeed f(0x11);
  ASSERT_TRUE(sectab_bat_attach(f.h(), 0x4A, 0x0C0D, &BatFeed::on_table, &f));
  f.push(zdsi::long_section(0x4A, 0x0C0D, "F003 470100 F000", 0, 0, 6));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(f.tables[0]->i_table_id, 0x4A);
  EXPECT_EQ(f.tables[0]->i_extension, 0x0C0D);
  EXPECT_EQ(f.tables[0]->i_version, 6);
  EXPECT_EQ(zdsi::picture(f.tables[0]->p_first_descriptor), " 47:00");
}

// A section of another bouquet handed to this decoder while it gathers starts the table over.
TEST(BatGather, AnotherBouquetIdWhileGatheringStartsOver) {
  BatFeed f(0x11);
  ASSERT_TRUE(sectab_bat_attach(f.h(), 0x4A, 1, &BatFeed::on_table, &f));
  f.push(zdsi::long_section(0x4A, 1, "F000 F000", 0, 1));
  sectab_decoder_t* d =
      sectab_demuxGetSubDec(reinterpret_cast<sectab_demux_t*>(f.h()->p_decoder), 0x4A, 1)
          ->p_decoder;
  sectab_bat_sections_gather(f.h(), d,
                             zdsi::received(zdsi::long_section(0x4A, 2, "F000 F000", 0, 0)));
  EXPECT_EQ(f.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (BAT decoder): 'bouquet_id' differs whereas "
                                      "no TS discontinuity has occured"}));
  ASSERT_EQ(f.tables.size(), 1u);  // the section of bouquet 2 was section 0 of 0
  EXPECT_EQ(f.tables[0]->i_extension, 2);
}

}  // namespace
