// Packet size detection, resynchronisation and truncation of the dump tool's input.
#include <gtest/gtest.h>

#include <cstring>

#include "support/support.h"
#include "ts_input.h"

namespace {

using zdtest::Bytes;

// n packets of `size` bytes (sync at `lead`), each carrying its index in byte 4.
Bytes units(int n, int size, int lead = 0) {
  // The index is stored modulo 256, and size must exceed lead + 4. With size 192 and lead 4 the
  // sync byte is at 4 and the index at 8, which is still byte 4 counted from the sync byte.
  Bytes b;
  for (int i = 0; i < n; ++i) {
    Bytes u(static_cast<size_t>(size), 0x00);
    u[static_cast<size_t>(lead)] = 0x47;
    u[static_cast<size_t>(lead) + 4] = static_cast<uint8_t>(i);
    b.insert(b.end(), u.begin(), u.end());
  }
  return b;
}

struct ReadResult {
  int size = 0;
  std::vector<int> indexes;
  std::vector<std::string> notices;
  bool truncated = false;
};

ReadResult read_all(const Bytes& input, size_t chunk = 4096) {
  size_t pos = 0;
  ReadResult run;
  zddump::PacketReader reader(
      [&](uint8_t* buf, size_t n) {
        // pos never passes input.size(), so the subtraction cannot wrap. At the end of the input k
        // is 0, which is how the callback reports that nothing is left.
        size_t k = std::min({n, chunk, input.size() - pos});
        if (k != 0) std::memcpy(buf, input.data() + pos, k);
        pos += k;
        return k;
      },
      [&](const std::string& s) { run.notices.push_back(s); });
  // Asked before the first next(), so the size has to be known by then.
  run.size = reader.packet_size();
  while (const uint8_t* p = reader.next()) {
    EXPECT_EQ(p[0], 0x47);
    run.indexes.push_back(p[4]);
  }
  run.truncated = reader.truncated();
  return run;
}

TEST(DumpInput, DetectsEachPacketSize) {
  for (auto [size, lead] : {std::pair{188, 0}, {192, 4}, {204, 0}}) {
    ReadResult r = read_all(units(20, size, lead), 1000);
    EXPECT_EQ(r.size, size);
    ASSERT_EQ(r.indexes.size(), 20u) << size;
    EXPECT_EQ(r.indexes.back(), 19);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(r.notices.empty()) << r.notices.front();
  }
}

TEST(DumpInput, ResynchronisesAfterGarbageAndReportsWhere) {
  Bytes b = units(10, 188);
  Bytes tail = units(10, 188);
  // Renumbers the tail from 10 to 19, so a packet lost or repeated around the garbage shows in the
  // indexes.
  for (size_t i = 0; i < tail.size(); i += 188) tail[i + 4] = static_cast<uint8_t>(10 + i / 188);
  // Ten packets end at 1880 and five bytes of garbage put the next sync byte at 1885; the 0x47 at
  // 1882 must not be taken for it.
  b.insert(b.end(), {0x11, 0x22, 0x47, 0x33, 0x44});  // garbage with a false sync byte
  b.insert(b.end(), tail.begin(), tail.end());
  ReadResult r = read_all(b, 100);
  ASSERT_EQ(r.indexes.size(), 20u);
  EXPECT_EQ(r.indexes[10], 10);
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_EQ(r.notices[0], "sync lost at byte 1880, resynchronised at byte 1885");
}

TEST(DumpInput, SkipsLeadingBytesOfAnyLengthAndReportsThem) {
  for (size_t lead : {7u, 300u, 5000u}) {
    SCOPED_TRACE(lead);
    Bytes b(lead, 0xAA);
    b[lead / 2] = 0x47;  // a false sync byte among them
    const Bytes packets = units(10, 188);
    b.insert(b.end(), packets.begin(), packets.end());
    ReadResult r = read_all(b, 100);
    EXPECT_EQ(r.size, 188);
    EXPECT_EQ(r.indexes.size(), 10u);
    EXPECT_EQ(r.notices, std::vector<std::string>{"skipped " + std::to_string(lead) +
                                                  " bytes before the first packet"});
  }
}

TEST(DumpInput, AShortPacketDoesNotHideTheNextOne) {
  // Packet 5 lost its last 10 bytes: packet 6 starts 10 bytes before its sync byte was due.
  Bytes b = units(10, 188);
  // Removes bytes 1118 to 1127. The sync byte due at 1128 is now at 1118, inside the 188 bytes
  // handed out for packet 5, so the reader has to look back.
  b.erase(b.begin() + 5 * 188 + 178, b.begin() + 6 * 188);
  ReadResult r = read_all(b, 100);
  EXPECT_EQ(r.indexes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(r.notices,
            std::vector<std::string>{"sync lost at byte 1128, resynchronised at byte 1118"});
}

TEST(DumpInput, ReportsATruncatedLastPacket) {
  Bytes b = units(3, 188);
  // 564 bytes become 464: two whole packets take 376 and 88 remain.
  b.resize(b.size() - 100);
  ReadResult r = read_all(b);
  EXPECT_EQ(r.indexes.size(), 2u);
  EXPECT_TRUE(r.truncated);
  ASSERT_EQ(r.notices.size(), 1u);
  EXPECT_EQ(r.notices[0], "truncated last packet at byte 376 (88 of 188 bytes)");
}

TEST(DumpInput, NoTransportStream) {
  EXPECT_EQ(read_all(Bytes(5000, 0x00)).size, 0);
  EXPECT_EQ(read_all(Bytes{}).size, 0);
  ReadResult one = read_all(units(1, 188));
  EXPECT_EQ(one.size, 188);
  EXPECT_EQ(one.indexes.size(), 1u);
}

}  // namespace
