// The ATSC Rating Region Table: the region's name, dimensions with their values, the descriptor
// loop, and what a cut or overlong length leaves.
#include <gtest/gtest.h>

#include <string>

#include "tables/atsc_scte_support.h"

namespace {

using namespace atsc_scte_test;
using zdtest::Bytes;
using zdtest::hex;

using Rrt = Received<sectab_atsc_rrt_t, sectab_atsc_DeleteRRT>;

// A length byte and its text.
Bytes text(const Bytes& t) { return Bytes{static_cast<uint8_t>(t.size())} + t; }

// A multiple string of one string, English, uncompressed, mode 0.
Bytes mss(const std::string& s) {
  // The structure adds 8 bytes to the string, so "US" becomes 10 bytes. Since text() puts a
  // one-byte length before it, s can have at most 247 characters.
  return hex("01 656e67 01 00 00") + Bytes{static_cast<uint8_t>(s.size())} +
         Bytes(s.begin(), s.end());
}

// "region(n) | dim(n) g1 v2: abbrev=value ... | descriptors"; names by their length.
std::string describe(const sectab_atsc_rrt_t& t) {
  // Flattens the table into one line, so that a single string comparison covers the lists, their
  // order and the counts.
  std::string s =
      "r" + std::to_string(t.i_rating_region) + " n" + std::to_string(t.i_region_name_length);
  for (auto* d = t.p_first_dimension; d; d = d->p_next) {
    // The number after v is the count announced in the section, not the number of values read.
    // "v2:" with nothing behind it means two were announced and none was kept.
    s += " | d" + std::to_string(d->i_name_length) + " g" + std::to_string(d->b_graduated_scale) +
         " v" + std::to_string(d->i_values_defined) + ":";
    for (auto* v = d->p_first_value; v; v = v->p_next)
      s += " " + std::to_string(v->i_abbrev_length) + "/" + std::to_string(v->i_value_length);
  }
  // Tags print in decimal, so 0xAA shows as #170.
  for (auto* d = t.p_first_descriptor; d; d = d->p_next) s += " #" + std::to_string(d->i_tag);
  return s;
}

// The low byte of the extension is the rating region, so 0xFF01 stands for region 1. Attach,
// detach and push_rrt must use the same extension.
struct RrtPid : DemuxPid {
  RrtPid() { EXPECT_TRUE(sectab_atsc_AttachRRT(h(), 0xCA, 0xFF01, &Rrt::callback, rx.data())); }
  ~RrtPid() { sectab_atsc_DetachRRT(h(), 0xCA, 0xFF01); }
  void push_rrt(const Bytes& payload) { push(atsc_section(0xCA, 0xFF01, 1, payload)); }
  Rrt rx;
};

// protocol_version, the region's name, two dimensions (one graduated with two values), one
// descriptor.
Bytes full_rrt() {
  // 0xF2 is three reserved bits, the graduated flag and a count of 2; 0xE0 has the flag clear and
  // no values. Each value is two texts, the abbreviation and then the full one. FC 03 announces a
  // 3-byte descriptor loop behind six reserved bits.
  return hex("00") + text(mss("US")) + hex("02") + text(mss("Age")) + hex("F2") + text(mss("G")) +
         text(mss("General")) + text(mss("PG")) + text(mss("Guidance")) + text(mss("Tone")) +
         hex("E0") + hex("FC 03 AA 01 55");
}

TEST(AtscRrtDecode, ReadsTheRegionDimensionsValuesAndDescriptors) {
  RrtPid pid;
  pid.push_rrt(full_rrt());
  ASSERT_EQ(pid.rx.size(), 1u);
  const sectab_atsc_rrt_t& t = pid.rx[0];
  EXPECT_EQ(t.i_rating_region, 1);
  EXPECT_EQ(t.i_extension, 0xFF01);
  // Each length is the string plus 8: "Age" 11, "G" 9, "General" 15, "PG" 10, "Guidance" 16,
  // "Tone" 12.
  EXPECT_EQ(describe(t), "r1 n10 | d11 g1 v2: 9/15 10/16 | d12 g0 v0: #170");
  EXPECT_EQ(Bytes(t.i_region_name, t.i_region_name + t.i_region_name_length), mss("US"));
  const sectab_atsc_rrt_value_t* pg = t.p_first_dimension->p_first_value->p_next;
  EXPECT_EQ(Bytes(pg->i_value, pg->i_value + pg->i_value_length), mss("Guidance"));
  // The terminating zero is not counted in i_value_length.
  EXPECT_EQ(pg->i_value[pg->i_value_length], 0) << "zero past the text";
  EXPECT_EQ(descriptors(t.p_first_descriptor), (Descriptors{{0xAA, hex("55")}}));
}

// Every length is checked before what it announces is read: a cut part ends the section and
// keeps what came before it.
TEST(AtscRrtDecode, CutAndOverlongLengthsKeepWhatCameBefore) {
  struct Row {
    const char* name;
    Bytes payload;
    const char* expected;
  };
  const Bytes region = hex("00") + text(mss("US"));
  // The cut value is dropped whole: its abbreviation "G" was complete, but 0x30 announces 48 bytes
  // where one is left. The last row differs from the others: its loop announces 8 bytes and has 3,
  // yet the complete descriptor inside is still read.
  const Row rows[] = {
      {"region name past the section", hex("00 20 0102"), "r1 n0"},
      {"no dimensions_defined", region, "r1 n10"},
      {"more dimensions than the section holds", region + hex("05") + text(mss("Age")) + hex("E0"),
       "r1 n10 | d11 g0 v0:"},
      {"dimension name past the section", region + hex("01 40 0102"), "r1 n10"},
      {"a value's second name cut",
       region + hex("01") + text(mss("Age")) + hex("E2") + text(mss("G")) + hex("30 01"),
       "r1 n10 | d11 g0 v2:"},
      {"descriptor loop past the section", region + hex("00 FC 08 AA 01 55"), "r1 n10 #170"},
  };
  for (const Row& row : rows) {
    RrtPid pid;
    pid.push_rrt(row.payload);
    // A cut section still delivers a table, holding the parts that were read.
    ASSERT_EQ(pid.rx.size(), 1u) << row.name;
    EXPECT_EQ(describe(pid.rx[0]), row.expected) << row.name;
  }
}

// The extension is part of the key: two regions attach side by side on one PID, while a second
// attach for the same region is refused.
TEST(AtscRrtGather, EachRatingRegionHasItsOwnDecoder) {
  DemuxPid pid;
  Rrt rx;
  EXPECT_TRUE(sectab_atsc_AttachRRT(pid.h(), 0xCA, 0xFF01, &Rrt::callback, rx.data()));
  EXPECT_TRUE(sectab_atsc_AttachRRT(pid.h(), 0xCA, 0xFF02, &Rrt::callback, rx.data()));
  EXPECT_FALSE(sectab_atsc_AttachRRT(pid.h(), 0xCA, 0xFF02, &Rrt::callback, rx.data()));
  sectab_atsc_DetachRRT(pid.h(), 0xCA, 0xFF03);
  EXPECT_EQ(pid.messages().errors(),
            (std::vector<std::string>{"ravizeduz error (ATSC RRT decoder): Already a decoder for "
                                      "(table_id == 0xca extension == 0xff02)",
                                      "ravizeduz error (ATSC RRT Decoder): No such RRT decoder "
                                      "(table_id == 0xca,extension == 0xff03)"}));
  // Both decoders share rx, so the region number in the delivered table tells which one handled
  // the section.
  pid.push(atsc_section(0xCA, 0xFF02, 0, full_rrt()));
  ASSERT_EQ(rx.size(), 1u);
  EXPECT_EQ(rx[0].i_rating_region, 2);
}

}  // namespace
