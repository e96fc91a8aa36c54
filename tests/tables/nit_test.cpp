// NIT: decoding, gathering and generation, and the two-loop layout it shares with the BAT, run
// for both tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tables/dvb_si_support.h"
#include "tables/entry_limits.h"

namespace {

using zdsi::Bytes;

// The NIT and the BAT seen through one set of names.
struct NitLayout {
  using Table = sectab_nit_t;
  using Feed = zdsi::Feed<sectab_nit_t, sectab_nit_delete>;
  static constexpr const char* kGenerator = "NIT generator";
  static constexpr uint8_t kTableId = 0x40;
  static constexpr uint16_t kPid = 0x0010;
  static constexpr uint8_t kByte1 = 0xB0;  // private_indicator 0
  static Table* make(uint16_t id) { return sectab_nit_new(kTableId, id, id, 1, true); }
  static void add_descriptor(Table* t, uint8_t length, const uint8_t* data) {
    sectab_nit_descriptor_add(t, 0x40, length, data);
  }
  static sectab_nit_ts_t* add_ts(Table* t, uint16_t id) { return sectab_nit_ts_add(t, id, 0x22); }
  static void add_ts_descriptor(sectab_nit_ts_t* ts, uint8_t length, const uint8_t* data) {
    sectab_nit_ts_descriptor_add(ts, 0x41, length, data);
  }
  static sectab_psi_section_t* generate(sectab_t* h, Table* t) {
    return sectab_nit_sections_generate(h, t, kTableId);
  }
  static bool attach(Feed& f, uint16_t id) {
    return sectab_nit_attach(f.h(), kTableId, id, &Feed::on_table, &f);
  }
};

struct BatLayout {
  using Table = sectab_bat_t;
  using Feed = zdsi::Feed<sectab_bat_t, sectab_bat_delete>;
  static constexpr const char* kGenerator = "BAT generator";
  static constexpr uint8_t kTableId = 0x4A;
  static constexpr uint16_t kPid = 0x0011;
  static constexpr uint8_t kByte1 = 0xF0;  // private_indicator 1
  static Table* make(uint16_t id) { return sectab_bat_new(kTableId, id, 1, true); }
  static void add_descriptor(Table* t, uint8_t length, const uint8_t* data) {
    sectab_bat_bouquet_descriptor_add(t, 0x40, length, data);
  }
  static sectab_bat_ts_t* add_ts(Table* t, uint16_t id) { return sectab_bat_ts_add(t, id, 0x22); }
  static void add_ts_descriptor(sectab_bat_ts_t* ts, uint8_t length, const uint8_t* data) {
    sectab_bat_ts_descriptor_add(ts, 0x41, length, data);
  }
  static sectab_psi_section_t* generate(sectab_t* h, Table* t) {
    return sectab_bat_sections_generate(h, t);
  }
  static bool attach(Feed& f, uint16_t id) {
    return sectab_bat_attach(f.h(), kTableId, id, &Feed::on_table, &f);
  }
};

template <class L>
class NitAndBatLayout : public ::testing::Test {
 protected:
  typename L::Feed::Ptr table{L::make(0x0101)};
  Bytes data = Bytes(255, 0x5A);

  void add_descriptors(int count, uint8_t length) {
    for (int i = 0; i < count; ++i) L::add_descriptor(table.get(), length, data.data());
  }
  void add_entry(uint16_t id, std::vector<uint8_t> lengths) {
    auto* ts = L::add_ts(table.get(), id);
    for (uint8_t length : lengths) L::add_ts_descriptor(ts, length, data.data());
  }
  zdsi::Generated generate() {
    return zdsi::generate([&](sectab_t* h) { return L::generate(h, table.get()); });
  }
  std::string debug_new_section() const {
    return std::string("ravizeduz debug (") + L::kGenerator +
           "): create a new section to carry more TS descriptors";
  }
  // Decodes the sections of a payload given in hex.
  std::string decode(const std::string& payload_hex) {
    typename L::Feed f(L::kPid);
    EXPECT_TRUE(L::attach(f, 0x0101));
    f.push(zdsi::long_section(L::kTableId, 0x0101, payload_hex));
    EXPECT_EQ(f.tables.size(), 1u);
    return f.tables.empty() ? "" : zdsi::describe_loops(*f.tables[0]);
  }
  void expect_round_trip() {
    typename L::Feed f(L::kPid);
    ASSERT_TRUE(L::attach(f, 0x0101));
    f.push(L::generate(f.h(), table.get()));
    ASSERT_EQ(f.tables.size(), 1u);
    EXPECT_EQ(zdsi::describe_loops(*f.tables[0]), zdsi::describe_loops(*table));
  }
};
using Layouts = ::testing::Types<NitLayout, BatLayout>;
TYPED_TEST_SUITE(NitAndBatLayout, Layouts);

TYPED_TEST(NitAndBatLayout, AnEmptyTableIsOne16ByteSection) {
  zdsi::Generated g = this->generate();
  ASSERT_EQ(g.sections.size(), 1u);
  ASSERT_EQ(g.sections[0].size(), 16u);
  char expected[64];
  std::snprintf(expected, sizeof expected, "%02x %02x 0d 01 01 c3 00 00 f0 00 f0 00",
                TypeParam::kTableId, TypeParam::kByte1);
  EXPECT_EQ(zdtest::to_hex(Bytes(g.sections[0].begin(), g.sections[0].end() - 4)), expected);
}

TYPED_TEST(NitAndBatLayout, AnEntrysLoopLengthCountsItsDescriptorsWhole) {
  this->add_entry(0x0203, {3, 4});
  zdsi::Generated g = this->generate();
  ASSERT_EQ(g.sections.size(), 1u);
  EXPECT_EQ(zdtest::to_hex(Bytes(g.sections[0].begin() + 8, g.sections[0].end() - 4)),
            "f0 00 f0 11 02 03 00 22 f0 0b 41 03 5a 5a 5a 41 04 5a 5a 5a 5a");
  this->expect_round_trip();
}

// The sections closed for more table descriptors carry an empty transport stream loop whose
// length field is two zero bytes; the entries start in the last section holding descriptors.
TYPED_TEST(NitAndBatLayout, TableDescriptorsSpreadOverSections) {
  this->add_descriptors(5, 255);
  this->add_entry(0x0203, {});
  zdsi::Generated g = this->generate();
  ASSERT_EQ(g.sections.size(), 2u);
  const Bytes& first = g.sections[0];
  ASSERT_EQ(first.size(), 10u + 3 * 257 + 2 + 4);
  EXPECT_EQ(zdsi::length12(first, 8), 3 * 257);
  EXPECT_EQ(first[10 + 3 * 257], 0x00);
  EXPECT_EQ(first[11 + 3 * 257], 0x00);
  const Bytes& second = g.sections[1];
  EXPECT_EQ(zdsi::length12(second, 8), 2 * 257);
  EXPECT_EQ(zdtest::to_hex(Bytes(second.begin() + 10 + 2 * 257, second.end() - 4)),
            "f0 06 02 03 00 22 f0 00");
  for (const Bytes& s : g.sections) EXPECT_EQ(s[7], 1) << "last_section_number";
  EXPECT_TRUE(g.messages.empty());
  this->expect_round_trip();
}

// A table descriptor is placed only where the transport_stream_loop_length field still fits
// after it: ending at byte 1018 it would push the CRC_32 past the 1024-byte section.
TYPED_TEST(NitAndBatLayout, TableDescriptorsLeaveRoomForTheLoopLengthThatFollows) {
  this->add_descriptors(3, 255);  // used 781
  this->add_descriptors(1, 237);  // would end at 1020, its loop length field at 1022
  zdsi::Generated g = this->generate();
  ASSERT_EQ(g.sections.size(), 2u);
  EXPECT_EQ(g.sections[0].size(), 10u + 3 * 257 + 2 + 4);
  EXPECT_EQ(g.sections[1].size(), 10u + 239 + 2 + 4);
  this->expect_round_trip();
}

// The table's descriptors at the exact limit: 10 + 771 + 235 makes 1016, where the last one ends
// at 1018 and transport_stream_loop_length at 1020; one byte more and it moves to a new section.
TYPED_TEST(NitAndBatLayout, TableDescriptorsEndAtTheExactLimit) {
  struct Row {
    uint8_t last_length;
    std::vector<size_t> section_sizes;
  };
  const Row rows[] = {
      {235, {1024}},
      {236, {10 + 3 * 257 + 2 + 4, 10 + 238 + 2 + 4}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.last_length));
    this->table.reset(TypeParam::make(0x0101));
    this->add_descriptors(3, 255);
    this->add_descriptors(1, row.last_length);
    zdsi::Generated g = this->generate();
    std::vector<size_t> sizes;
    for (const Bytes& s : g.sections) sizes.push_back(s.size());
    EXPECT_EQ(sizes, row.section_sizes);
    EXPECT_TRUE(g.messages.empty());
    this->expect_round_trip();
  }
}

// An entry at the exact limits: its payload may end at byte 1020; one that does not fit moves
// when an empty section (12 fixed bytes) would carry it, 1008 bytes at most; otherwise it stays
// and its last descriptor (232 bytes), which would end past byte 1020, is left out.
TYPED_TEST(NitAndBatLayout, AnEntryEndsAtTheExactLimits) {
  using zdtest::EntryLimit;
  const std::vector<EntryLimit> rows = {
      {"alone, ends at 1020", false, 1008, {1024}, EntryLimit::fits},
      {"second, ends at 1020", true, 1002, {1024}, EntryLimit::fits},
      {"second, ends at 1021: moves", true, 1003, {12 + 6 + 4, 12 + 1003 + 4}, EntryLimit::moves},
      {"alone, ends at 1021: too large", false, 1009, {12 + 1009 - 232 + 4}, EntryLimit::drops},
      {"second, the largest an empty section carries", true, 1008, {22, 1024}, EntryLimit::moves},
      {"second, one byte larger: stays", true, 1009, {18 + 1009 - 232 + 4}, EntryLimit::drops},
  };
  zdtest::check_entry_limits(rows, this->debug_new_section(),
                             std::string("ravizeduz error (") + TypeParam::kGenerator +
                                 "): unable to carry all the TS descriptors",
                             [&](const EntryLimit& row) {
                               this->table.reset(TypeParam::make(0x0101));
                               if (row.after_entry) this->add_entry(1, {});
                               this->add_entry(2, zdtest::lengths_filling(row.entry_size - 6));
                               if (row.outcome != EntryLimit::drops) this->expect_round_trip();
                               return this->generate();
                             });
}

TYPED_TEST(NitAndBatLayout, EntriesSpreadOverSectionsEachOpeningWithAnEmptyDescriptorLoop) {
  for (uint16_t id = 1; id <= 4; ++id) this->add_entry(id, {250});  // 258 bytes each
  zdsi::Generated g = this->generate();
  ASSERT_EQ(g.sections.size(), 2u);
  EXPECT_EQ(g.sections[0].size(), 12u + 3 * 258 + 4);
  EXPECT_EQ(zdsi::length12(g.sections[0], 10), 3 * 258);
  EXPECT_EQ(zdtest::to_hex(Bytes(g.sections[1].begin() + 8, g.sections[1].begin() + 14)),
            "f0 00 f1 02 00 04");
  for (const Bytes& s : g.sections) EXPECT_EQ(s[7], 1) << "last_section_number";
  EXPECT_EQ(g.messages, (std::vector<std::string>{this->debug_new_section()}));
  this->expect_round_trip();
}

// The room test counts the entry's last descriptor: an entry whose last descriptor would cross
// the end of the section moves whole instead of losing it.
TYPED_TEST(NitAndBatLayout, AnEntryWhoseLastDescriptorWouldCrossTheEndMovesWhole) {
  this->add_entry(1, {250, 250, 250});  // used 12 + 762 = 774
  this->add_entry(2, {250});            // its descriptor would end at 1032
  zdsi::Generated g = this->generate();
  ASSERT_EQ(g.sections.size(), 2u);
  EXPECT_EQ(g.sections[1].size(), 12u + 258 + 4);
  EXPECT_EQ(g.messages, (std::vector<std::string>{this->debug_new_section()}));
  this->expect_round_trip();
}

TYPED_TEST(NitAndBatLayout, AnEntryTooLargeForAnySectionKeepsTheDescriptorsThatFit) {
  this->add_entry(1, {250, 250, 250, 250, 250});
  zdsi::Generated g = this->generate();
  ASSERT_EQ(g.sections.size(), 1u);
  EXPECT_EQ(g.sections[0].size(), 12u + 6 + 3 * 252 + 4);
  EXPECT_EQ(zdsi::length12(g.sections[0], 16), 3 * 252);
  EXPECT_EQ(g.messages,
            (std::vector<std::string>{std::string("ravizeduz error (") + TypeParam::kGenerator +
                                      "): unable to carry all the TS descriptors"}));
}

TYPED_TEST(NitAndBatLayout, DecodesBothLoops) {
  EXPECT_EQ(this->decode("F005 4003616263 F010 0001 0022 F003 410100 0002 0033 F000"),
            "d 40:616263 | 0001/0022 41:00 | 0002/0033");
}

TYPED_TEST(NitAndBatLayout, ADescriptorLoopPastTheSectionKeepsWhatLiesWithinAndNoEntries) {
  EXPECT_EQ(this->decode("F020 4001AA 4002BBCC"), "d 40:aa 40:bbcc");
}

// The walk of the first loop stops with one byte left: no transport_stream_loop_length there.
TYPED_TEST(NitAndBatLayout, OneByteLeftAfterTheFirstLoopHoldsNoTransportStreamLoop) {
  EXPECT_EQ(this->decode("F002 4000 F0"), "d 40:");
}

// An entry's descriptors are cut at the end of the section, not at the end of the transport
// stream loop; the loop ends when fewer than 6 bytes of it remain before the next entry.
TYPED_TEST(NitAndBatLayout, AnEntrysDescriptorsMayRunPastTheTransportStreamLoop) {
  EXPECT_EQ(this->decode("F000 F008 0001 0022 F005 4103AABBCC 0002 0033 F000"),
            "d | 0001/0022 41:aabbcc");
}

TYPED_TEST(NitAndBatLayout, RoundTripOfManyEntries) {
  this->add_descriptors(6, 200);
  for (uint16_t id = 0; id < 80; ++id) {
    std::vector<uint8_t> lengths;
    for (int k = 0; k < id % 4; ++k) lengths.push_back(static_cast<uint8_t>(id * 13 % 256));
    this->add_entry(id, lengths);
  }
  this->expect_round_trip();
}

// ---------------------------------------------------------------------------------------------
// The NIT's own rules

using NitFeed = NitLayout::Feed;

TEST(NitGenerate, TheNetworkIdIsTheTableIdExtension) {
  NitFeed::Ptr nit(sectab_nit_new(0x40, 0x1234, 0x5678, 0, true));
  zdsi::Generated g =
      zdsi::generate([&](sectab_t* h) { return sectab_nit_sections_generate(h, nit.get(), 0x41); });
  ASSERT_EQ(g.sections.size(), 1u);
  EXPECT_EQ(g.sections[0][0], 0x41);
  EXPECT_EQ(g.sections[0][3], 0x56);
  EXPECT_EQ(g.sections[0][4], 0x78);
}

TEST(NitGather, DeliversTheNetworkIdOfTheDecoder) {
  NitFeed f(0x10);
  ASSERT_TRUE(sectab_nit_attach(f.h(), 0x40, 0x3001, &NitFeed::on_table, &f));
  f.push(zdsi::long_section(0x40, 0x3001, "F000 F000", 0, 0, 4));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(f.tables[0]->i_network_id, 0x3001);
  EXPECT_EQ(f.tables[0]->i_extension, 0x3001);
  EXPECT_EQ(f.tables[0]->i_table_id, 0x40);
  EXPECT_EQ(f.tables[0]->i_version, 4);
}

// Under the demultiplexer the extension always equals the key; a section reaching the decoder
// otherwise is refused when its network_id is another.
TEST(NitGather, RefusesAnotherNetworkId) {
  NitFeed f(0x10);
  ASSERT_TRUE(sectab_nit_attach(f.h(), 0x40, 1, &NitFeed::on_table, &f));
  sectab_decoder_t* d =
      sectab_demuxGetSubDec(reinterpret_cast<sectab_demux_t*>(f.h()->p_decoder), 0x40, 1)
          ->p_decoder;
  sectab_nit_sections_gather(f.h(), d, zdsi::received(zdsi::long_section(0x40, 2, "F000 F000")));
  EXPECT_EQ(f.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (NIT decoder): 'network_id' don't match"}));
  EXPECT_TRUE(f.tables.empty());
}

}  // namespace
