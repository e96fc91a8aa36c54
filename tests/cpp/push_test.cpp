// Pushing whole buffers: the size of the units, the sync bytes found again, the incomplete
// unit left for the next buffer.
#include <string>
#include <vector>

#include "cpp/cpp_cases.h"

#if __cplusplus >= 202002L
#include <span>
#endif

namespace {

using namespace cpptest;

// Six packets of one PID whose bodies are short sections and 0xFF stuffing.
Bytes six_packets() {
  std::vector<Bytes> sections;
  for (std::uint8_t v = 1; v <= 6; ++v) sections.push_back(pat_section(1, v, {{1, 0x100}}));
  return stream_of(sections);
}
Bytes concat(std::vector<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
Bytes slice(const Bytes& b, std::size_t from, std::size_t to) {
  return Bytes(b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(to));
}

struct ScanRow {
  const char* name;
  Bytes buffer;
  zd::packet_size size;
  std::vector<std::size_t> offsets;  // of the packets handed on
  std::size_t skipped;
  std::size_t consumed;
  zd::packet_size found;
};

// A sync byte is taken when the next ones (up to three) in the buffer confirm it, or when it
// opens the last whole unit of the buffer; once taken, each next unit is expected one unit on.
std::vector<ScanRow> scan_rows() {
  const Bytes all = six_packets();
  const Bytes p = slice(all, 0, 4 * 188);
  const Bytes junk7 = zdtest::hex("01 02 03 04 05 06 07");
  using S = zd::packet_size;
  return {
      {"plain packets", p, S::detect, {0, 188, 376, 564}, 0, 752, S::ts188},
      {"bytes before the first packet",
       concat({junk7, p}),
       S::detect,
       {7, 195, 383, 571},
       7,
       759,
       S::ts188},
      {"192-byte units", units_of(p, 192, 0x12), S::detect, {4, 196, 388, 580}, 0, 768, S::m2ts192},
      {"204-byte units", units_of(p, 204, 0x00), S::detect, {0, 204, 408, 612}, 0, 816, S::rs204},
      {"204-byte units, given",
       units_of(p, 204, 0x00),
       S::rs204,
       {0, 204, 408, 612},
       0,
       816,
       S::rs204},
      {"an incomplete last packet", slice(p, 0, 476), S::detect, {0, 188}, 0, 376, S::ts188},
      {"an incomplete last 204-byte unit",
       slice(units_of(p, 204), 0, 800),
       S::rs204,
       {0, 204, 408},
       0,
       612,
       S::rs204},
      {"bytes between packets",
       concat({p, junk7, slice(all, 752, 1128)}),
       S::detect,
       {0, 188, 376, 564, 759, 947},
       7,
       1135,
       S::ts188},
      // The short packet is handed on with the start of the next one, which is then found
      // inside it.
      {"a short packet",
       concat({p, slice(all, 752, 930), slice(all, 940, 1128)}),
       S::detect,
       {0, 188, 376, 564, 752, 930},
       0,
       1118,
       S::ts188},
      // Before the first lock the next sync bytes must agree: a packet followed by stray bytes
      // is given up.
      {"stray bytes before the lock",
       concat({slice(p, 0, 188), junk7, slice(p, 188, 752)}),
       S::detect,
       {195, 383, 571},
       195,
       759,
       S::ts188},
      {"one packet alone", slice(p, 0, 188), S::detect, {0}, 0, 188, S::ts188},
      {"no sync byte at all", Bytes(400, 0x00), S::detect, {}, 400, 400, S::detect},
      {"less than a packet", slice(p, 0, 100), S::detect, {}, 0, 0, S::detect},
      {"a sync byte the next ones refute",
       concat({zdtest::hex("47"), Bytes(300, 0x00)}),
       S::detect,
       {},
       301,
       301,
       S::detect},
      {"an empty buffer", Bytes{}, S::detect, {}, 0, 0, S::detect},
  };
}

TEST(CppPush, UnitsSyncAndTheIncompleteRest) {
  for (const ScanRow& row : scan_rows()) {
    SCOPED_TRACE(row.name);
    std::vector<std::size_t> offsets;
    const zd::push_result r =
        zd::for_each_packet(row.buffer, row.size, [&](const std::uint8_t* packet) {
          offsets.push_back(static_cast<std::size_t>(packet - row.buffer.data()));
        });
    EXPECT_EQ(offsets, row.offsets);
    EXPECT_EQ(r.packets, row.offsets.size());
    EXPECT_EQ(r.skipped, row.skipped);
    EXPECT_EQ(r.consumed, row.consumed);
    EXPECT_EQ(r.size, row.found);
  }
}

TEST(CppPush, TablesArriveFromAnyUnitSize) {
  const Bytes pat = stream_of({pat_section(9, 1, {{1, 0x100}})});
  for (std::size_t unit : {188u, 192u, 204u}) {
    SCOPED_TRACE(unit);
    std::vector<int> ts_ids;
    zd::handle h = make_handle();
    ASSERT_TRUE(
        h.attach<sectab_pat_t>([&](zd::owned<sectab_pat_t> t) { ts_ids.push_back(t->i_ts_id); }));
    const Bytes buffer = concat({zdtest::hex("00 01 02"), unit == 188 ? pat : units_of(pat, unit)});
    const zd::push_result r = h.push(buffer);
    EXPECT_EQ(r.packets, 1u);
    EXPECT_EQ(ts_ids, std::vector<int>{9});
  }
}

// A table cut across two buffers: the rest of the first is given again with the second.
TEST(CppPush, TheRestGoesInFrontOfTheNextBuffer) {
  Programs many;
  for (std::uint16_t i = 1; i <= 100; ++i)
    many.emplace_back(i, static_cast<std::uint16_t>(0x100 + i));
  const Bytes stream = stream_of({pat_section(3, 1, many)});  // 412 bytes of section: 3 packets
  ASSERT_EQ(stream.size(), 3 * 188u);
  std::vector<std::size_t> sizes;
  zd::handle h = make_handle();
  ASSERT_TRUE(h.attach<sectab_pat_t>(
      [&](zd::owned<sectab_pat_t> t) { sizes.push_back(t.programs().size()); }));

  const zd::push_result first = h.push(zd::bytes(stream.data(), 300));
  EXPECT_EQ(first.consumed, 188u);
  Bytes second(stream.begin() + static_cast<long>(first.consumed), stream.end());
  const zd::push_result rest = h.push(second, first.size);
  EXPECT_EQ(rest.packets, 2u);
  EXPECT_EQ(sizes, std::vector<std::size_t>{100});
}

#if __cplusplus >= 202002L
TEST(CppPush, AcceptsAStdSpan) {
  const Bytes pat = stream_of({pat_section(4, 1, {{1, 0x100}})});
  int delivered = 0;
  zd::handle h = make_handle();
  ASSERT_TRUE(h.attach<sectab_pat_t>([&](zd::owned<sectab_pat_t>) { ++delivered; }));
  const zd::push_result r = h.push(std::span<const std::uint8_t>(pat), zd::packet_size::ts188);
  EXPECT_EQ(r.packets, 1u);
  EXPECT_EQ(delivered, 1);
}
#endif

TEST(CppPush, PacketPid) {
  const Bytes p = stream_of({pat_section(1, 1, {})}, 0x1ABC);
  EXPECT_EQ(zd::packet_pid(p.data()), 0x1ABC);
}

}  // namespace
