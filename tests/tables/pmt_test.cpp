// PMT: decoding and generation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/support.h"
#include "tables/entry_limits.h"

namespace {

using zdtest::Bytes;

struct PmtDeleter {
  void operator()(sectab_pmt_t* p) const { sectab_pmt_delete(p); }
};
using PmtPtr = std::unique_ptr<sectab_pmt_t, PmtDeleter>;

// A readable picture of a PMT: "pcr=100 d:09/4 | 1b@101 d:52/1 d:0a/4 | ..." (tag/length).
std::string describe_descriptors(const sectab_descriptor_t* d) {
  std::string s;
  char buf[32];
  for (; d; d = d->p_next) {
    std::snprintf(buf, sizeof buf, " d:%02x/%d", d->i_tag, d->i_length);
    s += buf;
  }
  return s;
}
std::string describe(const sectab_pmt_t& pmt) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "p%d v%d pcr=%x", pmt.i_program_number, pmt.i_version,
                pmt.i_pcr_pid);
  std::string s = buf + describe_descriptors(pmt.p_first_descriptor);
  for (auto* es = pmt.p_first_es; es; es = es->p_next) {
    std::snprintf(buf, sizeof buf, " | %02x@%x", es->i_type, es->i_pid);
    s += buf + describe_descriptors(es->p_first_descriptor);
  }
  return s;
}

struct Delivered {
  std::vector<std::string> tables;
  static void on_pmt(void* data, sectab_pmt_t* pmt) {
    static_cast<Delivered*>(data)->tables.push_back(describe(*pmt));
    sectab_pmt_delete(pmt);
  }
};

// A decoder for program 1 on PID 0x100, fed sections or generated chains.
struct PmtReceiver {
  explicit PmtReceiver(uint16_t program = 1) {
    sectab_pmt_attach(messages.handle(), program, &Delivered::on_pmt, &delivered);
  }
  ~PmtReceiver() { sectab_pmt_detach(messages.handle()); }
  void push(const Bytes& section) {
    zdtest::push_all(messages.handle(), packets.packetize(section));
  }
  void push(sectab_psi_section_t* chain) { zdtest::push_chain(messages.handle(), packets, chain); }
  zdtest::Messages messages;
  zdtest::Packetizer packets{0x0100};
  Delivered delivered;
};

Bytes pmt_section(const std::string& payload_hex, uint16_t program = 1) {
  zdtest::SectionSpec spec;
  spec.table_id = 0x02;
  spec.extension = program;
  spec.version = 1;
  spec.payload = zdtest::hex(payload_hex);
  return zdtest::build_section(spec);
}

void add_descriptors(sectab_pmt_es_t* es, int count, uint8_t length) {
  Bytes data(length, 0xAB);
  for (int i = 0; i < count; ++i) sectab_pmt_es_descriptor_add(es, 0x52, length, data.data());
}

struct Generated {
  std::vector<Bytes> sections;
  std::vector<std::string> messages;
};
Generated generate(sectab_pmt_t* pmt) {
  zdtest::Messages messages;
  sectab_psi_section_t* chain = sectab_pmt_sections_generate(messages.handle(), pmt);
  Generated g{zdtest::section_bytes(chain), messages.texts()};
  for (auto* s = chain; s; s = s->p_next) EXPECT_TRUE(sectab_ValidPSISection(s));
  sectab_DeletePSISections(chain);
  return g;
}
// program_info_length of a generated section.
int program_info_length(const Bytes& s) { return ((s[10] & 0x0F) << 8) | s[11]; }

// Decodes what was generated and compares the two pictures.
void expect_round_trip(sectab_pmt_t* pmt) {
  PmtReceiver r(pmt->i_program_number);
  r.push(sectab_pmt_sections_generate(r.messages.handle(), pmt));
  ASSERT_EQ(r.delivered.tables.size(), 1u);
  EXPECT_EQ(r.delivered.tables[0], describe(*pmt));
}

TEST(PmtGather, RefusesAnotherProgram) {
  PmtReceiver r(1);
  r.push(pmt_section("E100 F000 1BE101F000", 2));
  EXPECT_TRUE(r.delivered.tables.empty());
  EXPECT_EQ(
      r.messages.errors(),
      (std::vector<std::string>{"ravizeduz error (PMT decoder): 'program_number' don't match"}));
}

TEST(PmtDecode, ReadsPcrProgramDescriptorsAndStreams) {
  PmtReceiver r;
  r.push(pmt_section("E100 F006 0A04656E6700 1BE101F003 520101 03E102F000"));
  ASSERT_EQ(r.delivered.tables.size(), 1u);
  EXPECT_EQ(r.delivered.tables[0], "p1 v1 pcr=100 d:0a/4 | 1b@101 d:52/1 | 03@102");
}

TEST(PmtDecode, ProgramInfoPastThePayloadKeepsTheDescriptorsThatFitAndNoStreams) {
  PmtReceiver r;
  r.push(pmt_section("E100 F0FF 0A04656E6700 1BE101F000"));
  ASSERT_EQ(r.delivered.tables.size(), 1u);
  // The 9 bytes after the first descriptor read as one descriptor of length 0xE1: it does not fit.
  EXPECT_EQ(r.delivered.tables[0], "p1 v1 pcr=100 d:0a/4");
}

// A descriptor reaching past its stream's ES_info_length is left out, and the next stream is read
// from where the walk stepped over it.
TEST(PmtDecode, TheNextStreamStartsWhereTheDescriptorWalkStopped) {
  PmtReceiver r;
  // ES_info_length 2 but the descriptor declares 3 data bytes: 5 bytes are stepped over.
  r.push(pmt_section("E100 F000 1BE101F002 5203 AABBCC 03E102F000"));
  ASSERT_EQ(r.delivered.tables.size(), 1u);
  EXPECT_EQ(r.delivered.tables[0], "p1 v1 pcr=100 | 1b@101 | 03@102");
}

TEST(PmtDecode, PcrPidComesFromTheFirstSection) {
  PmtReceiver r;
  zdtest::SectionSpec spec;
  spec.table_id = 0x02;
  spec.extension = 1;
  spec.last_number = 1;
  spec.payload = zdtest::hex("E100 F000 1BE101F000");
  r.push(zdtest::build_section(spec));
  spec.number = 1;
  spec.payload = zdtest::hex("E200 F000 03E102F000");
  r.push(zdtest::build_section(spec));
  ASSERT_EQ(r.delivered.tables.size(), 1u);
  EXPECT_EQ(r.delivered.tables[0], "p1 v0 pcr=100 | 1b@101 | 03@102");
}

TEST(PmtGenerate, WritesTheLayoutByteForByte) {
  PmtPtr pmt(sectab_pmt_new(0x0102, 5, true, 0x0123));
  Bytes lang = zdtest::hex("656E6700");
  sectab_pmt_descriptor_add(pmt.get(), 0x0A, 4, lang.data());
  sectab_pmt_es_t* video = sectab_pmt_es_add(pmt.get(), 0x1B, 0x0456);
  Bytes tag = zdtest::hex("01");
  sectab_pmt_es_descriptor_add(video, 0x52, 1, tag.data());
  sectab_pmt_es_add(pmt.get(), 0x03, 0x1FFF);
  Generated g = generate(pmt.get());
  zdtest::SectionSpec spec;
  spec.table_id = 0x02;
  spec.extension = 0x0102;
  spec.version = 5;
  spec.payload = zdtest::hex("E123 F006 0A04656E6700 1BE456F003 520101 03FFFFF000");
  ASSERT_EQ(g.sections.size(), 1u);
  EXPECT_EQ(zdtest::to_hex(g.sections[0]), zdtest::to_hex(zdtest::build_section(spec)));
  EXPECT_TRUE(g.messages.empty());
}

TEST(PmtGenerate, AStreamThatDoesNotFitStartsANewSectionWithProgramInfoZero) {
  PmtPtr pmt(sectab_pmt_new(1, 0, true, 0x100));
  for (int i = 0; i < 8; ++i)
    add_descriptors(sectab_pmt_es_add(pmt.get(), 0x06, static_cast<uint16_t>(0x101 + i)), 2, 60);
  Generated g = generate(pmt.get());
  // Each stream takes 5 + 2 * 62 = 129 bytes: 7 fit after the 12 fixed bytes, the 8th moves.
  ASSERT_EQ(g.sections.size(), 2u);
  EXPECT_EQ(g.sections[0].size(), 12u + 7 * 129 + 4);
  EXPECT_EQ(program_info_length(g.sections[1]), 0);
  EXPECT_EQ(g.messages,
            (std::vector<std::string>{
                "ravizeduz debug (PMT generator): create a new section to carry more ES "
                "descriptors"}));
  expect_round_trip(pmt.get());
}

// The fit test counts the stream's last descriptor too: a stream whose last descriptor would cross
// the end of the section moves whole to a new one instead of losing that descriptor.
TEST(PmtGenerate, AStreamWhoseLastDescriptorWouldCrossTheEndMovesWhole) {
  PmtPtr pmt(sectab_pmt_new(1, 0, true, 0x100));
  add_descriptors(sectab_pmt_es_add(pmt.get(), 0x06, 0x101), 2, 250);  // 12 + 509 = 521 used
  add_descriptors(sectab_pmt_es_add(pmt.get(), 0x06, 0x102), 2, 250);  // its second ends at 1030
  Generated g = generate(pmt.get());
  ASSERT_EQ(g.sections.size(), 2u);
  for (const auto& m : g.messages) EXPECT_EQ(m.find("ravizeduz error"), std::string::npos) << m;
  expect_round_trip(pmt.get());
}

// A stream without descriptors is fitted too: a section never exceeds 1024 bytes.
TEST(PmtGenerate, AStreamWithoutDescriptorsNeverOverfillsASection) {
  PmtPtr pmt(sectab_pmt_new(1, 0, true, 0x100));
  add_descriptors(sectab_pmt_es_add(pmt.get(), 0x06, 0x101), 3, 255);  // 5 + 3 * 257 = 776
  add_descriptors(sectab_pmt_es_add(pmt.get(), 0x06, 0x102), 1, 221);  // 12 + 776 + 228 = 1016
  for (int i = 0; i < 3; ++i) sectab_pmt_es_add(pmt.get(), 0x03, static_cast<uint16_t>(0x200 + i));
  Generated g = generate(pmt.get());
  ASSERT_EQ(g.sections.size(), 2u);
  EXPECT_EQ(g.sections[0].size(), 1016u + 4);
  EXPECT_EQ(g.sections[1].size(), 12u + 3 * 5 + 4);
  expect_round_trip(pmt.get());
}

TEST(PmtGenerate, AStreamTooLargeForAnySectionKeepsTheDescriptorsThatFit) {
  PmtPtr pmt(sectab_pmt_new(1, 0, true, 0x100));
  add_descriptors(sectab_pmt_es_add(pmt.get(), 0x06, 0x101), 5, 250);  // 5 + 5 * 252 = 1265
  Generated g = generate(pmt.get());
  ASSERT_EQ(g.sections.size(), 1u);
  EXPECT_EQ(g.sections[0].size(), 12u + 5 + 3 * 252 + 4);
  EXPECT_EQ(g.messages,
            (std::vector<std::string>{
                "ravizeduz error (PMT generator): unable to carry all the ES descriptors"}));
}

// A stream at the exact limits: its payload may end at byte 1020; one that does not fit moves
// when an empty section (12 fixed bytes) would carry it, 1008 bytes at most; otherwise it stays
// and its last descriptor (233 bytes), which would end past byte 1020, is left out.
TEST(PmtGenerate, AStreamEndsAtTheExactLimits) {
  using zdtest::EntryLimit;
  const std::vector<EntryLimit> rows = {
      {"alone, ends at 1020", false, 1008, {1024}, EntryLimit::fits},
      {"second, ends at 1020", true, 1003, {1024}, EntryLimit::fits},
      {"second, ends at 1021: moves", true, 1004, {12 + 5 + 4, 12 + 1004 + 4}, EntryLimit::moves},
      {"alone, ends at 1021: too large", false, 1009, {12 + 1009 - 233 + 4}, EntryLimit::drops},
      {"second, the largest an empty section carries", true, 1008, {21, 1024}, EntryLimit::moves},
      {"second, one byte larger: stays", true, 1009, {17 + 1009 - 233 + 4}, EntryLimit::drops},
  };
  zdtest::check_entry_limits(
      rows, "ravizeduz debug (PMT generator): create a new section to carry more ES descriptors",
      "ravizeduz error (PMT generator): unable to carry all the ES descriptors",
      [](const EntryLimit& row) {
        PmtPtr pmt(sectab_pmt_new(1, 0, true, 0x100));
        if (row.after_entry) sectab_pmt_es_add(pmt.get(), 0x03, 0x101);
        sectab_pmt_es_t* es = sectab_pmt_es_add(pmt.get(), 0x06, 0x102);
        for (uint8_t length : zdtest::lengths_filling(row.entry_size - 5))
          add_descriptors(es, 1, length);
        if (row.outcome != EntryLimit::drops) expect_round_trip(pmt.get());
        return generate(pmt.get());
      });
}

// Program descriptors at the exact limit: 12 + 771 + 235 makes 1018, where the last one ends at
// 1020; one byte more and it opens a new section.
TEST(PmtGenerate, ProgramDescriptorsEndAtTheExactLimit) {
  struct Row {
    uint8_t last_length;
    std::vector<size_t> section_sizes;
  };
  const Row rows[] = {{235, {1024}}, {236, {12 + 3 * 257 + 4, 12 + 238 + 4}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.last_length));
    PmtPtr pmt(sectab_pmt_new(1, 0, true, 0x100));
    Bytes data(255, 0x11);
    for (int i = 0; i < 3; ++i) sectab_pmt_descriptor_add(pmt.get(), 0x09, 255, data.data());
    sectab_pmt_descriptor_add(pmt.get(), 0x09, row.last_length, data.data());
    Generated g = generate(pmt.get());
    std::vector<size_t> sizes;
    for (const Bytes& s : g.sections) sizes.push_back(s.size());
    EXPECT_EQ(sizes, row.section_sizes);
    EXPECT_TRUE(g.messages.empty());
    expect_round_trip(pmt.get());
  }
}

TEST(PmtGenerate, ProgramDescriptorsSpreadOverSectionsEachWithPcrAndItsOwnLength) {
  PmtPtr pmt(sectab_pmt_new(1, 0, true, 0x0ABC));
  Bytes data(200, 0x11);
  for (int i = 0; i < 6; ++i) sectab_pmt_descriptor_add(pmt.get(), 0x09, 200, data.data());
  sectab_pmt_es_add(pmt.get(), 0x1B, 0x101);
  Generated g = generate(pmt.get());
  ASSERT_EQ(g.sections.size(), 2u);
  EXPECT_EQ(program_info_length(g.sections[0]), 4 * 202);
  EXPECT_EQ(program_info_length(g.sections[1]), 2 * 202);
  for (const Bytes& s : g.sections) {
    EXPECT_EQ(s[8], 0xEA);
    EXPECT_EQ(s[9], 0xBC);
    EXPECT_LE(s.size(), 1024u);
  }
  expect_round_trip(pmt.get());
}

TEST(PmtRoundTrip, ManyStreamsWithDescriptors) {
  PmtPtr pmt(sectab_pmt_new(9, 3, true, 0x1FFF));
  Bytes d(255, 0x42);
  sectab_pmt_descriptor_add(pmt.get(), 0x05, 4, d.data());
  for (int i = 0; i < 40; ++i) {
    sectab_pmt_es_t* es =
        sectab_pmt_es_add(pmt.get(), static_cast<uint8_t>(i), static_cast<uint16_t>(0x100 + i));
    for (int k = 0; k < i % 4; ++k)
      sectab_pmt_es_descriptor_add(es, 0x0A, static_cast<uint8_t>(k * 20), d.data());
  }
  expect_round_trip(pmt.get());
}

}  // namespace
