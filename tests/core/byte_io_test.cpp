// The bounded reader and writer: big-endian fields, sticky failure, no move on failure,
// sub-views cut at the end, and writes refused past capacity.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "internal/byte_reader.h"
#include "internal/byte_writer.h"
#include "support/support.h"

namespace {

using zdtest::Bytes;
using zdtest::hex;

// Each row makes a single read from a fresh Reader over bytes and states three outcomes: the value
// returned, the position afterwards and the failure flag. The std::function converts a bool result
// to uint64_t, so a successful skip is written as 1.
struct ReadRow {
  const char* name;
  const char* bytes;
  std::function<uint64_t(zd::Reader&)> read;
  uint64_t value;
  size_t position;  // after the read
  bool failed;
};

TEST(CoreByteReader, ReadsBigEndianAndFailsWithoutMoving) {
  // The masked reads drop the high bits of a 16-bit field: pid13 turns ff fe into 0x1ffe, and
  // len12 turns f1 2c into 0x12c, which is 300. A field that does not fit consumes nothing: u32
  // over three bytes leaves the position at 0.
  const ReadRow rows[] = {
      {"u8", "12 34", [](zd::Reader& r) { return r.u8(); }, 0x12, 1, false},
      {"u16", "12 34 56", [](zd::Reader& r) { return r.u16(); }, 0x1234, 2, false},
      {"u24", "12 34 56", [](zd::Reader& r) { return r.u24(); }, 0x123456, 3, false},
      {"u32", "12 34 56 78", [](zd::Reader& r) { return r.u32(); }, 0x12345678, 4, false},
      {"u40", "12 34 56 78 9a", [](zd::Reader& r) { return r.u40(); }, 0x123456789a, 5, false},
      {"u48", "12 34 56 78 9a bc", [](zd::Reader& r) { return r.u48(); }, 0x123456789abc, 6, false},
      {"pid13", "ff fe", [](zd::Reader& r) { return r.pid13(); }, 0x1ffe, 2, false},
      {"len12", "f1 2c", [](zd::Reader& r) { return r.len12(); }, 300, 2, false},
      {"len10", "ff ff", [](zd::Reader& r) { return r.len10(); }, 0x3ff, 2, false},
      {"u8 of nothing", "", [](zd::Reader& r) { return r.u8(); }, 0, 0, true},
      {"u16 of one byte", "12", [](zd::Reader& r) { return r.u16(); }, 0, 0, true},
      {"u32 of three bytes", "12 34 56", [](zd::Reader& r) { return r.u32(); }, 0, 0, true},
      {"u48 of five bytes", "12 34 56 78 9a", [](zd::Reader& r) { return r.u48(); }, 0, 0, true},
      {"skip too far", "12 34", [](zd::Reader& r) { return r.skip(3); }, 0, 0, true},
      {"skip all", "12 34", [](zd::Reader& r) { return r.skip(2); }, 1, 2, false},
      {"bytes too many", "12 34", [](zd::Reader& r) { return r.bytes(3) == nullptr; }, 1, 0, true},
      {"peek inside", "12 34", [](zd::Reader& r) { return r.peek(1); }, 0x34, 0, false},
      {"peek beyond", "12 34", [](zd::Reader& r) { return r.peek(2); }, 0, 0, true},
      {"copy too many", "12 34",
       [](zd::Reader& r) {
         // The nines are markers. A refused copy must leave them alone, so the lambda returns
         // out[0], which is 9, while a copy that went through would return 1.
         uint8_t out[3] = {9, 9, 9};
         return r.copy(out, 3) ? 1u : out[0];  // nothing copied
       },
       9, 0, true},
  };
  for (const ReadRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Named so that the bytes outlive the reader, which is given only a pointer and a size.
    const Bytes data = hex(row.bytes);
    zd::Reader r(data.data(), data.size());
    EXPECT_EQ(row.read(r), row.value);
    EXPECT_EQ(r.position(), row.position);
    EXPECT_EQ(r.failed(), row.failed);
  }
}

// The failed u32 consumes nothing, so all three bytes are still there for u16 and u8. A caller can
// therefore check failed() once after a run of reads, because a later good read does not clear the
// flag.
TEST(CoreByteReader, FailureSticksWhileLaterReadsStillWork) {
  const Bytes data = hex("01 02 03");
  zd::Reader r(data.data(), data.size());
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.u16(), 0x0102);
  EXPECT_EQ(r.u8(), 0x03);
  EXPECT_TRUE(r.failed());
  EXPECT_TRUE(r.empty());
}

TEST(CoreByteReader, SubViewIsCutAtTheEndAndMovesTheParent) {
  struct Row {
    size_t skip;
    size_t declared;
    size_t child_size;
    size_t parent_position;
  };
  // In {2, 10, 3, 5} two of the five bytes are skipped and ten are declared, so the child gets the
  // three that remain and the parent ends at 5. {5, 1, 0, 5} asks at the very end and gets an
  // empty child.
  const Row rows[] = {{0, 2, 2, 2}, {2, 10, 3, 5}, {5, 1, 0, 5}, {1, 4, 4, 5}, {0, 0, 0, 0}};
  const Bytes data = hex("01 02 03 04 05");
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.skip) + "+" + std::to_string(row.declared));
    zd::Reader r(data.data(), data.size());
    r.skip(row.skip);
    zd::Reader child = r.sub(row.declared);
    EXPECT_EQ(child.size(), row.child_size);
    EXPECT_EQ(r.position(), row.parent_position);
    EXPECT_FALSE(r.failed());  // a loop cut at the end is no read failure
    // Brings the child to its own end so that the next read tests the boundary. In the first row
    // the parent's byte 03 lies just behind it, and u8 must give 0 instead of 3.
    EXPECT_TRUE(child.skip(row.child_size));
    EXPECT_EQ(child.u8(), 0);  // the child never reaches the parent's later bytes
    EXPECT_TRUE(child.failed());
  }
}

// Where sub cuts a long request short, sub_exact treats it as a failure: asking for 4 of 3 bytes
// marks both parent and child as failed.
TEST(CoreByteReader, ExactSubViewFailsWithoutMoving) {
  const Bytes data = hex("01 02 03");
  zd::Reader r(data.data(), data.size());
  zd::Reader child = r.sub_exact(4);
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.position(), 0u);
  EXPECT_TRUE(child.failed());
  EXPECT_EQ(child.size(), 0u);
  // The parent here is a temporary that is gone before whole is read, so a sub-view may depend on
  // the bytes in data but not on the reader it came from.
  zd::Reader whole = zd::Reader(data.data(), data.size()).sub_exact(3);
  EXPECT_EQ(whole.u24(), 0x010203u);
  EXPECT_FALSE(whole.failed());
}

TEST(CoreByteReader, ViewsOfNothingAreEmpty) {
  const Bytes data = hex("01 02");
  // A null pointer counts as an empty view, whatever length comes with it.
  EXPECT_EQ(zd::Reader(nullptr, 10).size(), 0u);
  // The end lies before the start. The size must be 0, not the huge number that -2 becomes as a
  // size_t.
  EXPECT_EQ(zd::Reader::between(data.data() + 2, data.data()).size(), 0u);
  EXPECT_EQ(zd::Reader::between(data.data(), data.data() + 2).u16(), 0x0102);
  // Both bit positions are inclusive and count from the lowest bit: 0xB5 is 10110101, and its bits
  // 6 to 4 are 011, which is 3.
  EXPECT_EQ(zd::bits(0xB5, 6, 4), 0x3u);
  EXPECT_TRUE(zd::bit(0x80, 7));
  EXPECT_FALSE(zd::bit(0x7F, 7));
}

TEST(CoreByteWriter, WritesBigEndianUpToCapacity) {
  uint8_t buffer[16] = {};
  // The capacity of 15 is exactly the 1+2+3+4+5 bytes written below. The sixteenth byte of the
  // buffer is a guard that must stay 00.
  zd::Writer w(buffer, 15);
  EXPECT_TRUE(w.put8(0x1FF));  // a wider value gives its low byte
  EXPECT_TRUE(w.put16(0x0203));
  EXPECT_TRUE(w.put24(0x040506));
  EXPECT_TRUE(w.put32(0x0708090A));
  EXPECT_TRUE(w.put40(0x0B0C0D0E0Full));
  EXPECT_EQ(w.room(), 0u);
  EXPECT_FALSE(w.failed());
  EXPECT_EQ(zdtest::to_hex(buffer, 16), "ff 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 00");
}

TEST(CoreByteWriter, WritePastCapacityIsRefusedReportedAndSticks) {
  uint8_t buffer[8] = {};
  // The capacity is set below the real buffer size, so a write past it would land in bytes the
  // test can still inspect.
  zd::Writer w(buffer, 4);
  EXPECT_TRUE(w.put16(0xAAAA));
  testing::internal::CaptureStderr();
  // Two bytes are used and three more would make five. The write is refused whole: the two bytes
  // that would have fitted stay 00.
  EXPECT_FALSE(w.put24(0xBBBBBB));
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("exceeds capacity 4"), std::string::npos) << report;
  EXPECT_TRUE(w.failed());
  EXPECT_EQ(w.position(), 2u);
  EXPECT_FALSE(w.put8(0xCC));  // fits, but the writer has failed
  EXPECT_FALSE(w.put_bytes("\xdd", 1));
  EXPECT_FALSE(w.fill(0xEE, 1));
  EXPECT_EQ(zdtest::to_hex(buffer, 8), "aa aa 00 00 00 00 00 00");
}

TEST(CoreByteWriter, PatchOnlyRewritesWhatWasWritten) {
  uint8_t buffer[8] = {};
  zd::Writer w(buffer, 8);
  w.put8(0x11);
  // Leaves a two-byte gap and returns its offset, here 1, so the next put8 lands at offset 3 and
  // the gap can be filled once its value is known.
  const size_t at = w.reserve(2);
  w.put8(0x44);
  EXPECT_TRUE(w.patch(at, 0x2233, 2));
  EXPECT_EQ(zdtest::to_hex(buffer, 4), "11 22 33 44");
  testing::internal::CaptureStderr();
  // The limit is the four bytes written so far, not the capacity of 8: a patch of two bytes at 3
  // would end at 5. Byte 3 must keep its 44 too.
  EXPECT_FALSE(w.patch(3, 0x5566, 2));  // one byte past what was written
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(zdtest::to_hex(buffer, 5), "11 22 33 44 00");
}

TEST(CoreByteWriter, SectionWriterCountsEveryByteAndKeepsRoomForTheCrc) {
  sectab_psi_section_t* s = sectab_NewPSISection(16);
  s->i_table_id = 0x42;
  s->b_syntax_indicator = true;
  // The writer takes over where p_payload_end stands, so the eight header bytes count as used
  // before it has written anything.
  s->p_payload_start = s->p_payload_end = s->p_data + 8;
  s->i_length = 9;  // the header's five bytes after section_length and the CRC_32's four
  zd::SectionWriter w(s, 16);
  EXPECT_EQ(w.used(), 8u);
  // 16 bytes less the 8 used and the 4 held back for the CRC_32.
  EXPECT_EQ(w.room(), 4u);
  EXPECT_TRUE(w.put16(0x0102));
  EXPECT_EQ(s->p_payload_end, s->p_data + 10);
  // i_length leaves out the section's first three bytes but includes the CRC_32: 10 + 4 - 3 = 11.
  // It has to move together with p_payload_end.
  EXPECT_EQ(s->i_length, 11);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(w.put24(0x030405));  // would reach into the CRC_32's four bytes
  EXPECT_NE(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(s->p_payload_end, s->p_data + 10);
  EXPECT_EQ(s->i_length, 11);
  sectab_DeletePSISections(s);
}

TEST(CoreByteWriter, ReassemblyWriterTakesWhatIsNeededAndKeepsTheCountInStep) {
  sectab_psi_section_t* s = sectab_NewPSISection(8);
  const Bytes packet = hex("42 b0 05 01 02 03 04 05 06 07");
  zd::Reader from(packet.data(), packet.size());
  // The writer lowers need by what it copies, and take returns true once it reaches 0. Each call
  // below uses a new writer, so progress is carried only by need and the section's p_payload_end.
  int need = 3;
  EXPECT_TRUE(zd::ReassemblyWriter(s, 8, need).take(from));  // the header, and no more
  EXPECT_EQ(need, 0);
  EXPECT_EQ(from.position(), 3u);
  EXPECT_EQ(s->p_payload_end, s->p_data + 3);
  need = 5;
  // Stands for a packet that ends in the middle of a section: sub moves from on by the same two
  // bytes, so the final take continues at byte 5.
  zd::Reader part = from.sub(2);
  EXPECT_FALSE(zd::ReassemblyWriter(s, 8, need).take(part));  // all two bytes, three missing
  EXPECT_TRUE(part.empty());
  EXPECT_EQ(need, 3);
  EXPECT_EQ(s->p_payload_end, s->p_data + 5);
  EXPECT_TRUE(zd::ReassemblyWriter(s, 8, need).take(from));
  // 3 + 2 + 3 of the ten bytes are taken. The other two must stay unread, as they would belong to
  // whatever follows the section.
  EXPECT_EQ(from.remaining(), 2u);
  EXPECT_EQ(zdtest::to_hex(s->p_data, 8), "42 b0 05 01 02 03 04 05");
  EXPECT_FALSE(from.failed());
  sectab_DeletePSISections(s);
}

TEST(CoreByteWriter, ReassemblyWriterRefusesACountPastTheBuffer) {
  sectab_psi_section_t* s = sectab_NewPSISection(4);
  const Bytes packet = hex("01 02 03 04 05 06");
  // The source holds all six bytes asked for, so the section's capacity of 4 is the only reason
  // left to refuse. The writer must not fill the four bytes first and then stop.
  zd::Reader from(packet.data(), packet.size());
  int need = 6;  // more than the section's buffer holds
  testing::internal::CaptureStderr();
  EXPECT_FALSE(zd::ReassemblyWriter(s, 4, need).take(from));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("exceeds capacity 4"), std::string::npos);
  EXPECT_EQ(need, 6);  // nothing copied, nothing counted, nothing read
  EXPECT_EQ(from.position(), 0u);
  EXPECT_EQ(s->p_payload_end, s->p_data);
  EXPECT_EQ(zdtest::to_hex(s->p_data, 4), "00 00 00 00");
  sectab_DeletePSISections(s);
}

}  // namespace
