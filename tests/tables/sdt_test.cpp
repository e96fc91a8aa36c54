// SDT: decoding, gathering under the demultiplexer and generation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tables/dvb_si_support.h"
#include "tables/entry_limits.h"

namespace {

using zdsi::Bytes;
using SdtFeed = zdsi::Feed<sectab_sdt_t, sectab_sdt_delete>;
using SdtPtr = SdtFeed::Ptr;

zdsi::Generated generate(sectab_sdt_t* sdt) {
  return zdsi::generate([&](sectab_t* h) { return sectab_sdt_sections_generate(h, sdt); });
}

// Services without descriptors numbered from `first`.
void add_plain_services(sectab_sdt_t* sdt, int count, int first = 1) {
  for (int i = 0; i < count; ++i)
    sectab_sdt_service_add(sdt, static_cast<uint16_t>(first + i), false, true, 4, false);
}
// A service carrying one descriptor of `length` bytes.
void add_service_with(sectab_sdt_t* sdt, uint16_t id, uint8_t length) {
  Bytes data(length, 0x5A);
  sectab_sdt_service_descriptor_add(sectab_sdt_service_add(sdt, id, true, true, 4, false), 0x48,
                                    length, data.data());
}

// Generates, pushes the sections through a demultiplexer and compares the pictures.
void expect_round_trip(sectab_sdt_t* sdt) {
  SdtFeed f(0x11);
  // An SDT of another transport stream is written as one; anything else as the actual one's.
  const uint8_t table_id = sdt->i_table_id == 0x46 ? 0x46 : 0x42;
  ASSERT_TRUE(sectab_sdt_attach(f.h(), table_id, sdt->i_extension, &SdtFeed::on_table, &f));
  f.push(sectab_sdt_sections_generate(f.h(), sdt));
  ASSERT_EQ(f.tables.size(), 1u);
  sectab_sdt_t expected = *sdt;
  expected.i_table_id = table_id;
  EXPECT_EQ(zdsi::describe(*f.tables[0]), zdsi::describe(expected));
}

// ---------------------------------------------------------------------------------------------

TEST(SdtDecode, ReadsServicesFlagsAndDescriptors) {
  SdtFeed f(0x11);
  ASSERT_TRUE(sectab_sdt_attach(f.h(), 0x46, 0x0007, &SdtFeed::on_table, &f));
  f.push(zdsi::long_section(0x46, 0x0007,
                            "0022 FF"
                            "0101 FD 9003 480101"  // present/following only; running 4, free_CA
                            "0102 FE 2000",        // schedule only, running 1
                            0, 0, 3));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(zdsi::describe(*f.tables[0]),
            "t46 ts0007 v3 c1 on0022 | 0101 s0 p1 r4 f1 48:01 | 0102 s1 p0 r1 f0");
}

// Decoded and generated again, an SDT of the actual and of another transport stream each come
// back as the same bytes, table_id included.
TEST(SdtGenerate, ADecodedSdtIsRegeneratedWithItsOwnTableId) {
  for (uint8_t table_id : {uint8_t{0x42}, uint8_t{0x46}}) {
    SdtFeed f(0x11);
    ASSERT_TRUE(sectab_sdt_attach(f.h(), table_id, 0x0007, &SdtFeed::on_table, &f));
    zdtest::SectionSpec spec;
    spec.table_id = table_id;
    spec.private_bit = true;  // reserved_future_use and reserved bits set, as broadcast
    spec.extension = 0x0007;
    spec.version = 3;
    spec.payload = zdtest::hex("0022 FF 0101 FD 9003 480101");
    const Bytes section = zdtest::build_section(spec);
    f.push(section);
    ASSERT_EQ(f.tables.size(), 1u);
    zdsi::Generated g = generate(f.tables[0].get());
    ASSERT_EQ(g.sections.size(), 1u);
    EXPECT_EQ(zdtest::to_hex(g.sections[0]), zdtest::to_hex(section));
  }
}

TEST(SdtDecode, ALoopPastTheSectionKeepsItsServiceWithoutDescriptors) {
  SdtFeed f(0x11);
  ASSERT_TRUE(sectab_sdt_attach(f.h(), 0x42, 1, &SdtFeed::on_table, &f));
  f.push(zdsi::long_section(0x42, 1, "0022 FF 0001 FC 8003 4801AA 0002 FC 800A 4801BB"));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(zdsi::describe(*f.tables[0]),
            "t42 ts0001 v1 c1 on0022 | 0001 s0 p0 r4 f0 48:aa | 0002 s0 p0 r4 f0");
}

// A descriptor reaching past its service's loop is left out; the next service is read from
// where the walk stepped over it.
TEST(SdtDecode, TheNextServiceStartsWhereTheDescriptorWalkStopped) {
  SdtFeed f(0x11);
  ASSERT_TRUE(sectab_sdt_attach(f.h(), 0x42, 1, &SdtFeed::on_table, &f));
  // Service 1 declares a 3-byte loop whose descriptor announces 4 data bytes: 2 + 4 bytes are
  // stepped over, so service 2 starts 3 bytes past the loop's end.
  f.push(zdsi::long_section(0x42, 1, "0022 FF 0001 FC 8003 4804 AABBCCDD 0002 FC 8000"));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(zdsi::describe(*f.tables[0]),
            "t42 ts0001 v1 c1 on0022 | 0001 s0 p0 r4 f0 | 0002 s0 p0 r4 f0");
}

TEST(SdtGather, OriginalNetworkIdComesFromTheFirstSection) {
  SdtFeed f(0x11);
  ASSERT_TRUE(sectab_sdt_attach(f.h(), 0x42, 1, &SdtFeed::on_table, &f));
  f.push(zdsi::long_section(0x42, 1, "1111 FF 0001 FC 8000", 1, 1));
  f.push(zdsi::long_section(0x42, 1, "2222 FF 0002 FC 8000", 0, 1));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(zdsi::describe(*f.tables[0]),
            "t42 ts0001 v1 c1 on1111 | 0002 s0 p0 r4 f0 | 0001 s0 p0 r4 f0");
}

TEST(SdtGather, EachTableIdOfOneTransportStreamHasItsOwnDecoder) {
  SdtFeed f(0x11);
  EXPECT_TRUE(sectab_sdt_attach(f.h(), 0x42, 1, &SdtFeed::on_table, &f));
  EXPECT_TRUE(sectab_sdt_attach(f.h(), 0x46, 1, &SdtFeed::on_table, &f));
  EXPECT_FALSE(sectab_sdt_attach(f.h(), 0x46, 1, &SdtFeed::on_table, &f));
  EXPECT_EQ(f.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (SDT decoder): Already a decoder for "
                                      "(table_id == 0x46,extension == 0x01)"}));
}

// ---------------------------------------------------------------------------------------------

TEST(SdtGenerate, AnEmptySdtIsOne15ByteSection) {
  SdtPtr sdt(sectab_sdt_new(0x42, 0x0001, 3, true, 0x0022));
  zdsi::Generated g = generate(sdt.get());
  ASSERT_EQ(g.sections.size(), 1u);
  ASSERT_EQ(g.sections[0].size(), 15u);
  EXPECT_EQ(zdtest::to_hex(Bytes(g.sections[0].begin(), g.sections[0].end() - 4)),
            "42 f0 0c 00 01 c7 00 00 00 22 ff");
  EXPECT_TRUE(g.messages.empty());
}

TEST(SdtGenerate, WritesEveryServiceFieldAndTheRecordsTableId) {
  SdtPtr sdt(sectab_sdt_new(0x46, 0x0203, 1, false, 0x0405));
  sectab_sdt_service_add(sdt.get(), 0x0607, true, true, 4, true);
  Bytes name = zdtest::hex("0101");
  sectab_sdt_service_descriptor_add(
      sectab_sdt_service_add(sdt.get(), 0x0809, false, false, 9, false), 0x48, 2, name.data());
  zdsi::Generated g = generate(sdt.get());
  zdtest::SectionSpec spec;
  spec.table_id = 0x46;
  spec.private_bit = true;
  spec.extension = 0x0203;
  spec.version = 1;
  spec.current_next = false;
  // running_status 9 keeps its 3 low bits: 1.
  spec.payload = zdtest::hex("0405 FF 0607 FF 9000 0809 FC 2004 48020101");
  ASSERT_EQ(g.sections.size(), 1u);
  EXPECT_EQ(zdtest::to_hex(g.sections[0]), zdtest::to_hex(zdtest::build_section(spec)));
}

TEST(SdtGenerate, Section0Carries201ServicesWithoutDescriptors) {
  SdtPtr sdt(sectab_sdt_new(0x42, 1, 0, true, 0x22));
  add_plain_services(sdt.get(), 250);
  zdsi::Generated g = generate(sdt.get());
  ASSERT_EQ(g.sections.size(), 2u);
  EXPECT_EQ(g.sections[0].size(), 11u + 201 * 5 + 4);
  EXPECT_EQ(g.sections[1].size(), 11u + 49 * 5 + 4);
  for (const Bytes& s : g.sections) EXPECT_EQ(s[7], 1) << "last_section_number";
  EXPECT_EQ(g.sections[1][6], 1);
  expect_round_trip(sdt.get());
}

// A service with one 255-byte descriptor, placed after other services.
struct Placement {
  const char* name;
  int used_before;  // bytes of section 0 before the service
  size_t sections;
};
// GoogleTest shows a parameter without a printer byte by byte, padding included.
void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }
class SdtGenerateBigService : public ::testing::TestWithParam<Placement> {};

// Above 1015 bytes not even the service's own 5 bytes fit; at 900 its descriptor would cross the
// end: it moves whole to a new section and keeps the descriptor. Fresh, it is written whole.
TEST_P(SdtGenerateBigService, MovesWholeWheneverTheSectionCannotHoldIt) {
  const Placement p = GetParam();
  SdtPtr sdt(sectab_sdt_new(0x42, 1, 0, true, 0x22));
  if (p.used_before == 1016) add_plain_services(sdt.get(), 201);
  if (p.used_before == 900) {  // 11 + 3 * 262 + 103
    for (int i = 0; i < 3; ++i) add_service_with(sdt.get(), static_cast<uint16_t>(0x100 + i), 255);
    add_service_with(sdt.get(), 0x200, 96);
  }
  add_service_with(sdt.get(), 0x300, 255);
  zdsi::Generated g = generate(sdt.get());
  ASSERT_EQ(g.sections.size(), p.sections);
  EXPECT_EQ(g.sections[0].size(),
            static_cast<size_t>(p.used_before == 11 ? 11 + 262 : p.used_before) + 4);
  const std::vector<std::string> moved{
      "ravizeduz debug (SDT generator): create a new section to carry more Service descriptors"};
  EXPECT_EQ(g.messages, p.sections == 2 ? moved : std::vector<std::string>{});
  EXPECT_EQ(g.sections.back().size(), p.sections == 2 ? 11u + 262 + 4 : g.sections[0].size());
  expect_round_trip(sdt.get());
}
INSTANTIATE_TEST_SUITE_P(Placements, SdtGenerateBigService,
                         ::testing::Values(Placement{"fresh", 11, 1}, Placement{"at900", 900, 2},
                                           Placement{"at1016", 1016, 2}),
                         [](const auto& row) { return std::string(row.param.name); });

// A service at the exact limits: its payload may end at byte 1020 (the CRC_32 takes the last four
// of 1024); one that does not fit moves when an empty section (11 fixed bytes) would carry it,
// 1009 bytes at most; otherwise it stays and its last descriptor (234 bytes), which would end
// past byte 1020, is left out.
TEST(SdtGenerate, AServiceEndsAtTheExactLimits) {
  using zdtest::EntryLimit;
  const std::vector<EntryLimit> rows = {
      {"alone, ends at 1020", false, 1009, {1024}, EntryLimit::fits},
      {"second, ends at 1020", true, 1004, {1024}, EntryLimit::fits},
      {"second, ends at 1021: moves", true, 1005, {11 + 5 + 4, 11 + 1005 + 4}, EntryLimit::moves},
      {"alone, ends at 1021: too large", false, 1010, {11 + 1010 - 234 + 4}, EntryLimit::drops},
      {"second, the largest an empty section carries", true, 1009, {20, 1024}, EntryLimit::moves},
      {"second, one byte larger: stays", true, 1010, {16 + 1010 - 234 + 4}, EntryLimit::drops},
  };
  zdtest::check_entry_limits(
      rows,
      "ravizeduz debug (SDT generator): create a new section to carry more Service descriptors",
      "ravizeduz error (SDT generator): unable to carry all the descriptors",
      [](const EntryLimit& row) {
        SdtPtr sdt(sectab_sdt_new(0x42, 1, 0, true, 0x22));
        if (row.after_entry) add_plain_services(sdt.get(), 1);
        sectab_sdt_service_t* sv = sectab_sdt_service_add(sdt.get(), 0x300, true, true, 4, false);
        Bytes data(255, 0x5A);
        for (uint8_t length : zdtest::lengths_filling(row.entry_size - 5))
          sectab_sdt_service_descriptor_add(sv, 0x48, length, data.data());
        if (row.outcome != EntryLimit::drops) expect_round_trip(sdt.get());
        return generate(sdt.get());
      });
}

TEST(SdtGenerate, AServiceTooLargeForAnySectionKeepsTheDescriptorsThatFit) {
  SdtPtr sdt(sectab_sdt_new(0x42, 1, 0, true, 0x22));
  sectab_sdt_service_t* sv = sectab_sdt_service_add(sdt.get(), 1, false, false, 4, false);
  Bytes data(250, 0x11);
  for (int i = 0; i < 5; ++i) sectab_sdt_service_descriptor_add(sv, 0x48, 250, data.data());
  zdsi::Generated g = generate(sdt.get());
  ASSERT_EQ(g.sections.size(), 1u);
  EXPECT_EQ(g.sections[0].size(), 11u + 5 + 3 * 252 + 4);
  EXPECT_EQ(zdsi::length12(g.sections[0], 14), 3 * 252);
  EXPECT_EQ(g.messages,
            (std::vector<std::string>{
                "ravizeduz error (SDT generator): unable to carry all the descriptors"}));
}

TEST(SdtGenerate, ACorruptedByteIsRefusedByTheDecoder) {
  SdtPtr sdt(sectab_sdt_new(0x42, 1, 0, true, 0x22));
  add_plain_services(sdt.get(), 3);
  zdsi::Generated g = generate(sdt.get());
  ASSERT_EQ(g.sections.size(), 1u);
  Bytes bad = g.sections[0];
  bad[12] ^= 0x01;
  SdtFeed f(0x11);
  ASSERT_TRUE(sectab_sdt_attach(f.h(), 0x42, 1, &SdtFeed::on_table, &f));
  f.push(bad);
  EXPECT_TRUE(f.tables.empty());
  f.push(g.sections[0]);
  EXPECT_EQ(f.tables.size(), 1u);
}

TEST(SdtGenerate, MoreThan256SectionsAreRefused) {
  SdtPtr sdt(sectab_sdt_new(0x42, 1, 0, true, 0x22));
  // Three such services fill a section: 769 of them need 257.
  for (int i = 0; i < 3 * 256 + 1; ++i) add_service_with(sdt.get(), static_cast<uint16_t>(i), 255);
  zdsi::Generated g = generate(sdt.get());
  EXPECT_TRUE(g.sections.empty());
  EXPECT_EQ(g.messages.back(),
            "ravizeduz error (SDT generator): the table needs more than 256 sections");
}

TEST(SdtRoundTrip, ServicesWithDescriptorsOverSeveralSections) {
  SdtPtr sdt(sectab_sdt_new(0x42, 0x0456, 17, true, 0x2222));
  Bytes data(255);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 60; ++i) {
    sectab_sdt_service_t* sv =
        sectab_sdt_service_add(sdt.get(), static_cast<uint16_t>(0x1000 + i), i % 2, i % 3 == 0,
                               static_cast<uint8_t>(i % 8), i % 5 == 0);
    for (int k = 0; k < i % 4; ++k)
      sectab_sdt_service_descriptor_add(sv, static_cast<uint8_t>(0x48 + k),
                                        static_cast<uint8_t>(i * 7 % 200), data.data() + k);
  }
  expect_round_trip(sdt.get());
}

}  // namespace
