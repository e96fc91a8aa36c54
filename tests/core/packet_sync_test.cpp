// The one sync rule: which sync byte starts packets, and the size of their units.
#include <gtest/gtest.h>
#include <zederi9/packet_sync.h>

#include <string>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Bytes;

// n units of `unit` bytes, each with its sync byte at `lead` and zeros elsewhere.
Bytes units(size_t n, size_t unit, size_t lead = 0) {
  // lead must be smaller than unit, or the last sync byte would be written past the end of the
  // buffer.
  Bytes b(n * unit, 0x00);
  for (size_t i = 0; i < n; ++i) b[i * unit + lead] = 0x47;
  return b;
}
Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// The buffer is taken by value, so the caller's stays unchanged; at must lie inside it.
Bytes with(Bytes b, size_t at, uint8_t value) {
  b[at] = value;
  return b;
}

// wanted 0 leaves the unit size to be found. When packets are found, offset is the position of the
// sync byte. With no match offset is the whole buffer size and unit is 0. When more bytes are
// needed, offset is the candidate's position.
struct SyncRow {
  const char* name;
  Bytes buffer;
  int wanted;
  sectab_packet_sync_result_t result;
  size_t offset;
  int unit;
};

std::vector<SyncRow> sync_rows() {
  const Bytes junk7 = zdtest::hex("01 02 03 04 05 06 07");
  // The false sync byte at index 2 is refuted because 190, 194 and 206, one unit further on, hold
  // no sync byte once four 188-byte units follow from index 5.
  const Bytes junk_with_sync = zdtest::hex("11 22 47 33 44");
  // 188 bytes refuted, 204 the last whole unit, 192 confirmed by the byte at 192.
  const Bytes ambiguous = with(units(1, 204), 192, 0x47);
  const Bytes one = units(1, 188);
  constexpr auto kFound = SECTAB_PACKET_SYNC_FOUND;
  constexpr auto kNone = SECTAB_PACKET_SYNC_NONE;
  constexpr auto kMore = SECTAB_PACKET_SYNC_MORE;
  // In the row with the broken byte, 564 is 3 * 188: the candidates at 0, 188 and 376 all meet it
  // within their next three units, so none is accepted and the offset is 4 * 188 = 752.
  return {
      {"188-byte units", units(5, 188), 0, kFound, 0, 188},
      {"192-byte units, the sync byte after the prefix", units(5, 192, 4), 0, kFound, 4, 192},
      {"204-byte units", units(5, 204), 0, kFound, 0, 204},
      {"204-byte units, the size given", units(5, 204), 204, kFound, 0, 204},
      {"204-byte units are not 188-byte ones", units(5, 204), 188, kNone, 1020, 0},
      {"a size that is no unit size", units(5, 188), 100, kNone, 940, 0},
      {"leading garbage", concat({junk7, units(4, 188)}), 0, kFound, 7, 188},
      {"leading garbage longer than a unit", concat({Bytes(300, 0xAA), units(4, 188)}), 0, kFound,
       300, 188},
      {"a false sync byte before the packets", concat({junk_with_sync, units(4, 188)}), 0, kFound,
       5, 188},
      {"a false sync byte the next ones refute", concat({zdtest::hex("47"), Bytes(300, 0x00)}), 0,
       kNone, 301, 0},
      {"one broken sync byte among the next three refutes", with(units(4, 188), 564, 0x00), 0,
       kNone, 752, 0},
      {"two packets: the one next sync byte confirms", units(2, 188), 0, kFound, 0, 188},
      {"one packet alone: the last whole unit", units(1, 188), 0, kFound, 0, 188},
      {"less than a packet: more bytes are needed", Bytes(one.begin(), one.begin() + 100), 0, kMore,
       0, 188},
      {"a confirmed size wins over the last whole unit", ambiguous, 0, kFound, 0, 192},
      {"no sync byte at all", Bytes(400, 0x00), 0, kNone, 400, 0},
      {"an empty buffer", Bytes{}, 0, kNone, 0, 0},
  };
}

TEST(CorePacketSync, FindsTheFirstSyncByteThatStartsPackets) {
  for (const SyncRow& row : sync_rows()) {
    SCOPED_TRACE(row.name);
    // Neither starting value is an expected result in the table, so a call that leaves an output
    // unwritten fails.
    size_t offset = 12345;
    int unit = -1;
    EXPECT_EQ(sectab_packet_sync(row.buffer.data(), row.buffer.size(), row.wanted, &offset, &unit),
              row.result);
    EXPECT_EQ(offset, row.offset);
    EXPECT_EQ(unit, row.unit);
  }
}

TEST(CorePacketSync, ReadsOnlyTheBufferAndAcceptsNullResults) {
  // Each buffer in an allocation of its own size, so a read past it shows under ASan.
  for (const SyncRow& row : sync_rows()) {
    SCOPED_TRACE(row.name);
    std::vector<uint8_t> exact(row.buffer.begin(), row.buffer.end());
    // An empty vector may return a non-null data(), so null is passed explicitly.
    EXPECT_EQ(sectab_packet_sync(exact.empty() ? nullptr : exact.data(), exact.size(), row.wanted,
                                 nullptr, nullptr),
              row.result);
  }
  size_t offset = 1;
  int unit = 1;
  // A null buffer with a size that is not zero is treated as holding no packets: nothing is read,
  // and the whole size is given as the offset.
  EXPECT_EQ(sectab_packet_sync(nullptr, 188, 0, &offset, &unit), SECTAB_PACKET_SYNC_NONE);
  EXPECT_EQ(offset, 188u);
  EXPECT_EQ(unit, 0);
}

}  // namespace
