// RST: every section is a table of its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Bytes;

// These tests check that RST sections are decoded one by one and that the generator writes a
// single short-form section. RstReceiver ties a handle, a packetizer and a decoder together and
// stores each delivered table as text made by describe. Sections come from rst_section or from the
// generator, and are pushed through the receiver or compared byte for byte.
struct RstDeleter {
  void operator()(sectab_rst_t* p) const { sectab_rst_delete(p); }
};
using RstPtr = std::unique_ptr<sectab_rst_t, RstDeleter>;

std::vector<std::string> describe(const sectab_rst_t& rst) {
  std::vector<std::string> out;
  char buf[64];
  for (auto* e = rst.p_first_event; e; e = e->p_next) {
    // The four ids are printed in hex and the running status in decimal, as in
    // "1001/1002/1003/1004:7".
    std::snprintf(buf, sizeof buf, "%x/%x/%x/%x:%d", e->i_ts_id, e->i_orig_network_id,
                  e->i_service_id, e->i_event_id, e->i_running_status);
    out.push_back(buf);
  }
  return out;
}

// The decoder holds the address of this object, so a receiver must not be copied or moved while
// attached. The destructor detaches before the handle and the tables are destroyed.
struct RstReceiver {
  RstReceiver() { sectab_rst_attach(messages.handle(), &on_rst, this); }
  ~RstReceiver() { sectab_rst_detach(messages.handle()); }
  static void on_rst(void* data, sectab_rst_t* rst) {
    static_cast<RstReceiver*>(data)->tables.push_back(describe(*rst));
    sectab_rst_delete(rst);
  }
  void push(const Bytes& section) {
    zdtest::push_all(messages.handle(), packets.packetize(section));
  }
  zdtest::Messages messages;
  zdtest::Packetizer packets{0x0013};
  std::vector<std::vector<std::string>> tables;
};

// The short form is the default; syntax = true builds the long form that the decoder refuses.
Bytes rst_section(const std::string& payload_hex, bool syntax = false) {
  zdtest::SectionSpec spec;
  spec.table_id = 0x71;
  spec.syntax = syntax;
  spec.payload = zdtest::hex(payload_hex);
  return zdtest::build_section(spec);
}

RstPtr rst_with(int count) {
  RstPtr rst(sectab_rst_new());
  // Event i has service id i and event id 0x100 + i. The remainder keeps the status within its 3
  // bits, so event 9 gets status 1.
  for (int i = 0; i < count; ++i)
    sectab_rst_event_add(rst.get(), 1, 2, static_cast<uint16_t>(i),
                         static_cast<uint16_t>(0x100 + i), static_cast<uint8_t>(i % 8));
  return rst;
}

TEST(RstGather, TheSameSectionTwiceIsDeliveredTwice) {
  RstReceiver r;
  const Bytes s = rst_section("0001 0002 0003 0004 FC");
  r.push(s);
  // An identical section is not dropped as a repeat, unlike a PAT with an unchanged version.
  r.push(s);
  ASSERT_EQ(r.tables.size(), 2u);
  EXPECT_EQ(r.tables[1], (std::vector<std::string>{"1/2/3/4:4"}));
  EXPECT_TRUE(r.messages.errors().empty());
}

TEST(RstDecode, EntriesInWireOrderAndTrailingBytesIgnored) {
  RstReceiver r;
  // The status is the low 3 bits of an entry's ninth byte: F9 gives 1 and FF gives 7. The 5 bytes
  // at the end are too few for another 9-byte entry.
  r.push(rst_section("0001 0002 0003 0004 F9  1001 1002 1003 1004 FF  0102030405"));
  ASSERT_EQ(r.tables.size(), 1u);
  EXPECT_EQ(r.tables[0], (std::vector<std::string>{"1/2/3/4:1", "1001/1002/1003/1004:7"}));
}

TEST(RstGather, RefusesTheLongForm) {
  RstReceiver r;
  r.push(rst_section("0001 0002 0003 0004 FC", true));
  EXPECT_TRUE(r.tables.empty());
  EXPECT_EQ(r.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (RST decoder): invalid section "
                                      "(section_syntax_indicator != 0)"}));
}

TEST(RstGenerate, ThreeEntriesMakeA30ByteSection) {
  RstPtr rst = rst_with(3);
  sectab_psi_section_t* s = sectab_rst_sections_generate(nullptr, rst.get());
  ASSERT_NE(s, nullptr);
  // 3 entries of 9 bytes make 27, written as 1B; the 3 header bytes bring the section to 30.
  EXPECT_EQ(s->i_length, 27);
  EXPECT_EQ(zdtest::to_hex(zdtest::section_bytes(s)[0]),
            zdtest::to_hex(zdtest::hex("71 30 1B"
                                       "0001 0002 0000 0100 F8"
                                       "0001 0002 0001 0101 F9"
                                       "0001 0002 0002 0102 FA")));
  sectab_DeletePSISections(s);
}

TEST(RstGenerate, CarriesAtMost113Entries) {
  RstPtr rst = rst_with(120);
  sectab_psi_section_t* s = sectab_rst_sections_generate(nullptr, rst.get());
  // 113 entries take 1017 bytes, 1020 with the header. One more would make 1029, past the
  // 1024-byte limit.
  EXPECT_EQ(s->i_length, 113 * 9);
  // The 7 events left over do not open a second section.
  EXPECT_EQ(s->p_next, nullptr);
  RstReceiver r;
  zdtest::push_chain(r.messages.handle(), r.packets, s);
  ASSERT_EQ(r.tables.size(), 1u);
  std::vector<std::string> expected = describe(*rst);
  // The events kept are the first 113 in list order.
  expected.resize(113);
  EXPECT_EQ(r.tables[0], expected);
}

}  // namespace
