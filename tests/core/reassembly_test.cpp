// Section reassembly from TS packets: continuity, payload and pointer_field positions, several
// sections per packet, stuffing, and every way a section in progress is dropped.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Bytes;
using zdtest::hex;
using zdtest::Packet;
using zdtest::SectionSpec;

// What the gather function saw of one delivered section.
struct Delivered {
  uint8_t table_id;
  bool syntax;
  bool private_bit;
  uint16_t length;
  uint16_t extension;
  uint8_t version;
  bool current_next;
  uint8_t number;
  uint8_t last_number;
  Bytes bytes;               // 3 + section_length bytes from table_id on
  // Leaves out the last four bytes of a long-form section and of a TOT, where the CRC_32 stands.
  Bytes payload;             // p_payload_start .. p_payload_end
  bool bounds_ok;            // p_data + 3 <= p_payload_start <= p_payload_end
  // The decoder must let go of a finished section before the call, because the gather function
  // frees it and a pointer kept in the decoder would then dangle.
  bool nothing_in_progress;  // the decoder held no section under reassembly during the call
};

// The common members come first, so a pointer to this struct can be passed as a sectab_decoder_t*;
// the log pointer sits behind them, where the library does not look.
struct RecordingDecoder {
  SECTAB_DECODER_COMMON
  std::vector<Delivered>* log;
};
// The casts in both directions rely on equal layouts; a member that shifted i_need would stop the
// build here instead of corrupting the decoder at run time.
static_assert(offsetof(RecordingDecoder, i_need) == offsetof(sectab_decoder_t, i_need));

void record(sectab_t* h, sectab_psi_section_t* s) {
  // The callback gets no context argument, so it finds the log through the handle; p_decoder must
  // therefore be set before the first push.
  auto* d = reinterpret_cast<RecordingDecoder*>(h->p_decoder);
  // Checked before the payload is copied, since a range built from pointers in the wrong order
  // would itself be invalid. A failure shows up as bounds_ok being false with an empty payload.
  const bool bounds = s->p_data + 3 <= s->p_payload_start && s->p_payload_start <= s->p_payload_end;
  d->log->push_back({s->i_table_id, s->b_syntax_indicator, s->b_private_indicator, s->i_length,
                     s->i_extension, s->i_version, s->b_current_next, s->i_number, s->i_last_number,
                     Bytes(s->p_data, s->p_data + 3 + s->i_length),
                     bounds ? Bytes(s->p_payload_start, s->p_payload_end) : Bytes{}, bounds,
                     d->p_current_section == nullptr});
  // The gather function owns the section it receives. Everything the tests look at later has been
  // copied into the log by now.
  sectab_DeletePSISections(s);
}

// A long-form section of exactly `size` bytes (CRC_32 included), its payload a counting pattern.
Bytes long_section(uint8_t table_id, size_t size, uint8_t number = 0) {
  SectionSpec spec{
      .table_id = table_id, .extension = 0x0203, .number = number, .last_number = 9, .payload = {}};
  // The 12 bytes are the 8 header bytes and the CRC_32, so size 12 gives an empty payload and size
  // 300 gives 288 bytes. Adding on the left keeps the unsigned comparison from wrapping for small
  // sizes. The number shifts the pattern, so sections of equal size still differ in content.
  for (size_t i = 0; i + 12 < size; ++i)
    spec.payload.push_back(static_cast<uint8_t>(i * 7 + number));
  return zdtest::build_section(spec);
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const char* const kTooShort = "ravizeduz error (PSI decoder): PSI section too short";
const char* const kTooLong = "ravizeduz error (PSI decoder): PSI section too long";
const char* const kTruncated =
    "ravizeduz error (PSI decoder): PSI section truncated by the next section";

class CoreReassembly : public testing::Test {
 protected:
  void SetUp() override { attach(1024); }
  void TearDown() override { detach(); }

  void attach(int max_size, sectab_gather_cb gather = &record) {
    // The library allocates the whole derived struct, which is why its size is passed along. An
    // earlier decoder is not released here, so detach() has to come first.
    dec = static_cast<RecordingDecoder*>(
        sectab_decoder_new(gather, max_size, false, sizeof(RecordingDecoder)));
    dec->log = &got;
    h()->p_decoder = reinterpret_cast<sectab_decoder_t*>(dec);
  }
  void detach() {
    sectab_decoder_delete(h()->p_decoder);
    // Clears the handle's pointer so that it does not refer to the freed decoder.
    h()->p_decoder = nullptr;
  }
  // Gives each table row a fresh decoder, empty logs and counter 0. The packing and adaptation
  // settings of pk survive, so loops that change them have to set them again on each pass.
  void reattach(int max_size) {
    detach();
    attach(max_size);
    got.clear();
    msgs.clear();
    pk.cc = 0;
  }

  sectab_t* h() const { return msgs.handle(); }
  // Pushes a copy held in exactly 188 bytes of its own, so any read past the packet is caught.
  bool push(const Packet& p) {
    std::vector<uint8_t> exact(p.begin(), p.end());
    return sectab_packet_push(h(), exact.data());
  }
  // Counts the packets that the decoder took and goes on after a refused one, so a test can tell
  // how many of a sequence were ignored.
  size_t push_all(const std::vector<Packet>& packets) {
    size_t taken = 0;
    for (const Packet& p : packets) taken += push(p) ? 1 : 0;
    return taken;
  }
  // The first packet of a section alone; the counter continues right after it.
  Packet first_packet_of(const Bytes& section) {
    // The packet holds the pointer_field and 183 section bytes, which is why the tests go on at
    // offset 183. Packetizing the whole section moved the counter past all its packets, so it is
    // set back to one after the first; the mask turns 15 into 0.
    const Packet p = pk.packetize(section)[0];
    pk.cc = static_cast<uint8_t>((p[3] + 1) & 0x0F);
    return p;
  }
  std::vector<Bytes> delivered() const {
    std::vector<Bytes> out;
    for (const Delivered& d : got) out.push_back(d.bytes);
    return out;
  }
  // The expected counter is given by the caller, and PID 256 is the 0x100 set in pk.
  std::string message(const char* what, int received, int expected) const {
    return std::string("ravizeduz error (PSI decoder): ") + what + " (received " +
           std::to_string(received) + ", expected " + std::to_string(expected) + ") for PID 256";
  }

  zdtest::Messages msgs;
  std::vector<Delivered> got;
  RecordingDecoder* dec = nullptr;
  zdtest::Packetizer pk{.pid = 0x100};
};

TEST_F(CoreReassembly, SectionInOnePacketIsDeliveredWithItsHeaderFields) {
  const Bytes section = zdtest::build_section({.table_id = 0x42,
                                               .private_bit = true,
                                               .extension = 0x1234,
                                               .version = 17,
                                               .current_next = false,
                                               .number = 2,
                                               .last_number = 3,
                                               .payload = hex("01 02 03")});
  EXPECT_TRUE(push(pk.packetize(section)[0]));
  ASSERT_EQ(got.size(), 1u);
  const Delivered& d = got[0];
  EXPECT_EQ(d.bytes, section);
  EXPECT_EQ(d.table_id, 0x42);
  EXPECT_TRUE(d.syntax);
  EXPECT_TRUE(d.private_bit);
  // Five header bytes after the length field, three payload bytes and the CRC_32.
  EXPECT_EQ(d.length, 12);
  EXPECT_EQ(d.extension, 0x1234);
  EXPECT_EQ(d.version, 17);
  EXPECT_FALSE(d.current_next);
  EXPECT_EQ(d.number, 2);
  EXPECT_EQ(d.last_number, 3);
  EXPECT_EQ(d.payload, hex("01 02 03"));
  EXPECT_TRUE(d.bounds_ok);
  EXPECT_TRUE(d.nothing_in_progress);
  EXPECT_EQ(dec->p_current_section, nullptr);
  EXPECT_TRUE(msgs.all().empty());
}

// The limit applies to the whole section with its 3 header bytes, not to section_length: with a
// limit of 1024, a section_length of 1021 passes and 1022 is refused.
TEST_F(CoreReassembly, LargestSectionIsAcceptedAndOneByteMoreIsTooLong) {
  struct Row {
    int max_size;
    size_t size;  // whole section, header included
    bool accepted;
  };
  const Row rows[] = {
      {1024, 1024, true}, {1024, 1025, false}, {4096, 4096, true}, {4096, 4097, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.size);
    reattach(row.max_size);
    const Bytes big = long_section(0x4E, row.size);
    // A small section behind the big one shows that a refusal leaves the decoder able to start
    // again.
    const Bytes next = long_section(0x4E, 40, 1);
    std::vector<Packet> packets = pk.packetize(std::vector<Bytes>{big, next});
    const size_t taken = push_all(packets);
    if (row.accepted) {
      EXPECT_EQ(taken, packets.size());
      EXPECT_EQ(delivered(), (std::vector<Bytes>{big, next}));
      EXPECT_TRUE(msgs.all().empty());
    } else {
      // The refused section's later packets continue nothing that is being collected.
      EXPECT_EQ(taken, 2u);
      EXPECT_EQ(delivered(), std::vector<Bytes>{next});
      EXPECT_EQ(msgs.texts(), std::vector<std::string>{kTooLong});
    }
  }
}

TEST_F(CoreReassembly, FirstPacketIsNeverADuplicateOrADiscontinuity) {
  // Before the first packet the stored counter is 0xFF, which no 4-bit counter can equal or
  // follow, so the checks must let the first value through, at both ends of the range as well.
  for (uint8_t cc : {0, 7, 15}) {
    reattach(1024);
    pk.cc = cc;
    EXPECT_TRUE(push(pk.packetize(long_section(0x42, 20))[0]));
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(dec->i_continuity_counter, cc);
    EXPECT_FALSE(dec->b_discontinuity);
    EXPECT_TRUE(msgs.all().empty());
  }
}

// The section takes 183 bytes in the first packet and 117 in the second. If the repeated packet
// were appended, its bytes would complete the section with wrong content and the CRC would fail.
TEST_F(CoreReassembly, RepeatedCounterIsADuplicateAndTheSectionStaysInProgress) {
  const Bytes section = long_section(0x42, 300);
  pk.cc = 3;
  std::vector<Packet> packets = pk.packetize(section);
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_TRUE(push(packets[0]));
  EXPECT_FALSE(push(packets[0]));
  EXPECT_EQ(msgs.texts(), std::vector<std::string>{message("TS duplicate", 3, 4)});
  EXPECT_NE(dec->p_current_section, nullptr);
  EXPECT_TRUE(push(packets[1]));
  EXPECT_EQ(delivered(), std::vector<Bytes>{section});
  EXPECT_FALSE(dec->b_discontinuity);
}

TEST_F(CoreReassembly, CounterGapDropsTheSectionInProgressAndReadsTheNewOne) {
  const Bytes dropped = long_section(0x42, 300);
  const Bytes kept = long_section(0x42, 50, 1);
  // Both sections are packetized before anything is pushed, so the numbers are fixed and leaving
  // out packet 1 makes the gap.
  std::vector<Packet> first = pk.packetize(dropped);  // counters 0 and 1
  std::vector<Packet> second = pk.packetize(kept);    // counter 2
  EXPECT_TRUE(push(first[0]));
  EXPECT_TRUE(push(second[0]));
  // This is the only message: the loss of the unfinished section is not reported separately as a
  // truncation.
  EXPECT_EQ(msgs.texts(), std::vector<std::string>{message("TS discontinuity", 2, 1)});
  EXPECT_TRUE(dec->b_discontinuity);
  EXPECT_EQ(delivered(), std::vector<Bytes>{kept});
  EXPECT_FALSE(push(first[1]));  // counter 1 after 2: a gap again, and nothing to continue
  // After a gap the received counter becomes the new reference, so the decoder expects 3 here and
  // not 2.
  EXPECT_EQ(msgs.texts().back(), message("TS discontinuity", 1, 3));
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(CoreReassembly, RepeatedCounterWhileADiscontinuityIsPendingIsStillADuplicate) {
  // record() does not clear the flag, so it stays set across both pushes and the duplicate check
  // has to work in spite of it.
  dec->b_discontinuity = true;  // as at creation, until a gather function handles it
  pk.cc = 5;
  const Packet p = pk.packetize(long_section(0x42, 20))[0];
  EXPECT_TRUE(push(p));
  EXPECT_FALSE(push(p));  // the same packet again: ignored, its section not delivered twice
  EXPECT_EQ(msgs.texts(), std::vector<std::string>{message("TS duplicate", 5, 6)});
  EXPECT_EQ(got.size(), 1u);
  EXPECT_TRUE(dec->b_discontinuity);  // left for the gather function, as before the duplicate
}

TEST_F(CoreReassembly, PacketWithoutPayloadStillCountsInTheContinuity) {
  pk.with_adaptation = true;
  // With its length byte the adaptation field takes 184 bytes, all that follows the 4-byte packet
  // header.
  pk.adaptation = 183;
  const Packet no_payload = pk.packet(false, {}, false);  // counter 0
  pk.cc = 0;                                              // repeated, as 13818-1 allows
  const Packet repeated = pk.packet(false, {}, false);
  pk.with_adaptation = false;
  const Packet with_payload = pk.packetize(long_section(0x42, 20))[0];  // counter 1

  EXPECT_FALSE(push(no_payload));
  // The push returns false as no section data was used, yet the counter is stored. Otherwise the
  // repeat below would pass unnoticed.
  EXPECT_EQ(dec->i_continuity_counter, 0);
  EXPECT_FALSE(push(repeated));
  EXPECT_EQ(msgs.texts(), std::vector<std::string>{message("TS duplicate", 0, 1)});
  // Counter 1 follows the stored 0, so the duplicate in between has not upset the sequence.
  EXPECT_TRUE(push(with_payload));
  EXPECT_EQ(got.size(), 1u);
  EXPECT_EQ(msgs.texts().size(), 1u);
}

TEST_F(CoreReassembly, PacketWithoutSyncByteIsRefusedAndChangesNothing) {
  Packet p = pk.packetize(long_section(0x42, 20))[0];
  p[0] = 0x46;
  EXPECT_FALSE(push(p));
  EXPECT_EQ(msgs.texts(),
            std::vector<std::string>{"ravizeduz error (PSI decoder): not a TS packet"});
  // The stored counter is still at its initial value. Had the refused packet been counted, the
  // repaired copy pushed below would be dropped as a duplicate.
  EXPECT_EQ(dec->i_continuity_counter, 0xFF);
  EXPECT_EQ(dec->p_current_section, nullptr);
  p[0] = 0x47;
  EXPECT_TRUE(push(p));
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(CoreReassembly, PayloadThatContinuesNoCollectedSectionIsSkipped) {
  // The packet does not announce a section start, so its bytes are not tried as a header, even
  // though they would read as a complete section.
  EXPECT_FALSE(push(pk.packet(false, long_section(0x42, 20))));
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(msgs.all().empty());
}

// The pointer_field of 5 skips the five bytes that follow it. With nothing being collected they
// are passed over without a message, and the section starts at the seventh payload byte.
TEST_F(CoreReassembly, PointerFieldSkipsTheEndOfAnUncollectedSection) {
  const Bytes section = long_section(0x42, 30);
  EXPECT_TRUE(push(pk.packet(true, concat({hex("05 11 22 33 44 55"), section}))));
  EXPECT_EQ(delivered(), std::vector<Bytes>{section});
}

TEST_F(CoreReassembly, SectionHeaderSplitAcrossPackets) {
  // The pointer_field puts the section's first byte on the packet's last byte.
  const Bytes section = long_section(0x42, 100);
  // One element with the value 182, not 182 elements. The resize adds 182 skipped bytes, and the
  // section's first byte then fills position 184, the last one.
  Bytes first(1, 182);
  first.resize(183, 0x00);
  first.push_back(section[0]);
  EXPECT_TRUE(push(pk.packet(true, first)));
  EXPECT_TRUE(got.empty());
  // The length field arrives only now, so the decoder has to hold a partial header between two
  // calls and cannot know the section's size until then.
  EXPECT_TRUE(push(pk.packet(false, Bytes(section.begin() + 1, section.end()))));
  EXPECT_EQ(delivered(), std::vector<Bytes>{section});
}

// The pointer_field and 40 + 12 + 100 section bytes come to 153, which fits the 184 available. The
// middle one has no payload at all, just header and CRC.
TEST_F(CoreReassembly, SeveralSectionsInOnePacketAreDeliveredInOrderByOneCall) {
  const std::vector<Bytes> sections = {long_section(0x42, 40, 0), long_section(0x46, 12, 1),
                                       long_section(0x42, 100, 2)};
  pk.packed = true;
  std::vector<Packet> packets = pk.packetize(sections);
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_TRUE(push(packets[0]));
  EXPECT_EQ(delivered(), sections);
  for (const Delivered& d : got) EXPECT_TRUE(d.nothing_in_progress);
}

TEST_F(CoreReassembly, EndOfOneSectionAndAWholeSecondOneInOnePacket) {
  // The first packet takes 183 of the 250 bytes. The second begins with the other 67, and the next
  // section starts directly behind them.
  const std::vector<Bytes> sections = {long_section(0x42, 250, 0), long_section(0x42, 20, 1)};
  pk.packed = true;
  std::vector<Packet> packets = pk.packetize(sections);
  ASSERT_EQ(packets.size(), 2u);
  EXPECT_TRUE(push(packets[0]));
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(push(packets[1]));
  EXPECT_EQ(delivered(), sections);
}

// A 0xFF where a table_id is expected means that the rest of the packet is stuffing.
TEST_F(CoreReassembly, StuffingAfterASectionEndsThePacket) {
  const Bytes section = long_section(0x42, 20);
  // After the stuffing byte come bytes that would read as a whole section: they are not read.
  EXPECT_TRUE(push(pk.packet(true, concat({hex("00"), section, hex("ff"), section}))));
  EXPECT_EQ(delivered(), std::vector<Bytes>{section});
  EXPECT_EQ(dec->p_current_section, nullptr);
  // Stuffing leaves nothing in progress, so a packet without a section start has nothing to
  // continue.
  EXPECT_FALSE(push(pk.packet(false, section)));
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(CoreReassembly, SectionFormsAndTheirCrc) {
  struct Row {
    const char* name;
    Bytes section;
    bool delivered;
    Bytes payload;
    std::vector<std::string> messages;
  };
  // Which tables carry a CRC is decided by table_id as well as by form. In the last row
  // section_length 11 is 5 header bytes, 2 of payload and 4 more: these are cut from the payload
  // but not checked, so de ad be ef raises no message.
  const Row rows[] = {
      {"TDT: no CRC, nothing checked",
       hex("70 70 05 e3 32 12 35 05"),
       true,
       hex("e3 32 12 35 05"),
       {}},
      {"RST: no CRC", hex("71 70 04 00 01 00 02"), true, hex("00 01 00 02"), {}},
      {"TOT: CRC checked and left out of the payload",
       zdtest::build_section({.table_id = 0x73,
                              .syntax = false,
                              .private_bit = true,
                              .payload = hex("e3 32 12 35 05 f0 00")}),
       true,
       hex("e3 32 12 35 05 f0 00"),
       {}},
      {"TOT with a bad CRC",
       zdtest::build_section({.table_id = 0x73,
                              .syntax = false,
                              .private_bit = true,
                              .payload = hex("e3 32 12 35 05 f0 00"),
                              .corrupt_crc = true}),
       false,
       {},
       {"ravizeduz error (misc PSI): Bad CRC_32 table 0x73 !!!"}},
      {"long form with a bad CRC",
       zdtest::build_section({.table_id = 0x42, .payload = {}, .corrupt_crc = true}),
       false,
       {},
       {"ravizeduz error (misc PSI): Bad CRC_32 table 0x42 !!!"}},
      {"long form without CRC: the last four bytes are still no payload",
       hex("72 b0 0b 00 01 c1 00 00 aa bb de ad be ef"),
       true,
       hex("aa bb"),
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    reattach(1024);
    // The push returns true for a bad CRC too: the result tells that the packet was used, not that
    // a section was delivered.
    EXPECT_TRUE(push(pk.packet(true, concat({hex("00"), row.section}))));
    EXPECT_EQ(msgs.texts(), row.messages);
    ASSERT_EQ(got.size(), row.delivered ? 1u : 0u);
    if (!row.delivered) continue;
    const Delivered& d = got[0];
    EXPECT_EQ(d.bytes, row.section);
    EXPECT_EQ(d.payload, row.payload);
    // The short form has no such header fields, so the decoder fills in fixed values instead of
    // reading payload bytes as a version or number. current_next is set to true, so that the
    // section counts as current.
    if (!d.syntax) {
      EXPECT_EQ(d.extension, 0);
      EXPECT_EQ(d.version, 0);
      EXPECT_TRUE(d.current_next);
      EXPECT_EQ(d.number, 0);
      EXPECT_EQ(d.last_number, 0);
    }
  }
}

// The bad section's own length still leads to the start of the next one, so a CRC error costs just
// that section and not the rest of the packet.
TEST_F(CoreReassembly, BadCrcDropsTheSectionAndTheNextOneIsStillRead) {
  const Bytes bad =
      zdtest::build_section({.table_id = 0x42, .payload = hex("01 02"), .corrupt_crc = true});
  const Bytes good = long_section(0x42, 30, 1);
  EXPECT_TRUE(push(pk.packet(true, concat({hex("00"), bad, good}))));
  EXPECT_EQ(msgs.texts(),
            std::vector<std::string>{"ravizeduz error (misc PSI): Bad CRC_32 table 0x42 !!!"});
  EXPECT_EQ(delivered(), std::vector<Bytes>{good});
}

// The least section_length is 9 for the long form (5 header bytes and 4 at the end, even for a
// table without CRC), 4 for the TOT with its CRC, and 0 for the TDT. A smaller value would put
// p_payload_end before p_payload_start.
TEST_F(CoreReassembly, SectionTooShortForItsHeaderIsDroppedAndTheNextOneIsRead) {
  struct Row {
    const char* name;
    Bytes section;  // exactly 3 + section_length bytes
    bool delivered;
  };
  // Each refused length is paired with the smallest accepted one of its form, for instance 8 and 9
  // for the long form.
  const Row rows[] = {
      {"long form, section_length 8", hex("42 b0 08 00 01 c1 00 00 aa bb cc"), false},
      {"long form, section_length 0", hex("42 b0 00"), false},
      {"long form without CRC, section_length 5", hex("72 b0 05 00 01 c1 00 00"), false},
      {"TOT, section_length 3", hex("73 70 03 aa bb cc"), false},
      {"long form, section_length 9: header and CRC only",
       zdtest::build_section({.table_id = 0x42, .payload = {}}), true},
      {"long form without CRC, section_length 9", hex("72 b0 09 00 01 c1 00 00 de ad be ef"), true},
      {"TOT, section_length 4: CRC only",
       zdtest::build_section({.table_id = 0x73, .syntax = false, .payload = {}}), true},
      {"TDT, section_length 0", hex("70 70 00"), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    reattach(1024);
    const Bytes next = long_section(0x46, 20, 1);
    EXPECT_TRUE(push(pk.packet(true, concat({hex("00"), row.section, next}))));
    if (row.delivered) {
      EXPECT_TRUE(msgs.all().empty());
      EXPECT_EQ(delivered(), (std::vector<Bytes>{row.section, next}));
      // At the minimum length the payload start and end coincide, which is a valid empty payload.
      EXPECT_TRUE(got[0].payload.empty());
    } else {
      EXPECT_EQ(msgs.texts(), std::vector<std::string>{kTooShort});
      EXPECT_EQ(delivered(), std::vector<Bytes>{next});
    }
    for (const Delivered& d : got) EXPECT_TRUE(d.bounds_ok);
  }
}

// The section has 183 of its 400 bytes and the pointer_field of 0x0a leaves room for 10 more, so
// 207 can no longer come. It is given up, because going on would swallow the start of the next
// section as its own data.
TEST_F(CoreReassembly, SectionStillIncompleteAtTheAnnouncedPositionIsTruncated) {
  // The section needs more bytes than lie before the position the pointer_field announces.
  const Bytes cut = long_section(0x42, 400);
  const Bytes next = long_section(0x42, 30, 1);
  EXPECT_TRUE(push(first_packet_of(cut)));
  EXPECT_TRUE(push(
      pk.packet(true, concat({hex("0a"), Bytes(cut.begin() + 183, cut.begin() + 193), next}))));
  EXPECT_EQ(msgs.texts(), std::vector<std::string>{kTruncated});
  EXPECT_EQ(delivered(), std::vector<Bytes>{next});
}

// The last byte of the first packet opens a new section with one of its three header bytes. Its
// length is still unknown when the pointer_field of 0 announces another start, so the truncation
// must be recognised without it.
TEST_F(CoreReassembly, SectionWhoseHeaderIsStillIncompleteIsTruncated) {
  const Bytes whole = long_section(0x42, 182);  // fills the packet but for its last byte
  const Bytes next = long_section(0x42, 30, 1);
  EXPECT_TRUE(push(pk.packet(true, concat({hex("00"), whole, hex("42")}))));
  EXPECT_TRUE(push(pk.packet(true, concat({hex("00"), next}))));
  EXPECT_EQ(msgs.texts(), std::vector<std::string>{kTruncated});
  EXPECT_EQ(delivered(), (std::vector<Bytes>{whole, next}));
}

// The pointer_field of 0x14 is 20, the 17 remaining bytes and the 3 stray ones. Read as a header,
// 01 02 03 would open a section with length 515 and end in a truncation message; the empty message
// list shows that they were skipped.
TEST_F(CoreReassembly, SectionThatEndsBeforeTheAnnouncedPositionIsUnaffected) {
  const Bytes first = long_section(0x42, 200);
  const Bytes second = long_section(0x42, 30, 1);
  EXPECT_TRUE(push(first_packet_of(first)));
  // 17 bytes end the first section, 3 stray bytes follow, then the announced section.
  EXPECT_TRUE(push(pk.packet(true, concat({hex("14"), Bytes(first.begin() + 183, first.end()),
                                           hex("01 02 03"), second}))));
  EXPECT_TRUE(msgs.all().empty());
  EXPECT_EQ(delivered(), (std::vector<Bytes>{first, second}));
}

TEST_F(CoreReassembly, StrayBytesAfterAShortSectionDoNotSwallowTheNextPackets) {
  // As broadcast: a TDT, four stray bytes, stuffing. The stray bytes read as the header of a
  // 3567-byte section, which the next packet's pointer_field shows cannot be whole.
  reattach(4096);
  const Bytes tdt = hex("70 70 05 e3 32 12 35 05");
  EXPECT_TRUE(push(pk.packet(true, concat({hex("00"), tdt, hex("ab cd ef 12")}))));
  ASSERT_NE(dec->p_current_section, nullptr);
  // The low 12 bits of cd ef are 0xdef, or 3567. Without the check against the pointer_field, the
  // decoder would collect the following tables as the body of this section.
  EXPECT_EQ(dec->p_current_section->i_length, 3567);
  const std::vector<Bytes> tables = {long_section(0x42, 300, 0), long_section(0x4E, 500, 0),
                                     long_section(0x4E, 20, 1), long_section(0x46, 190, 0)};
  pk.packed = true;
  const std::vector<Packet> packets = pk.packetize(tables);
  EXPECT_EQ(push_all(packets), packets.size());
  std::vector<Bytes> want = {tdt};
  want.insert(want.end(), tables.begin(), tables.end());
  EXPECT_EQ(delivered(), want);
  // Exactly one truncation is reported, for the stray header, and no real table is lost.
  EXPECT_EQ(msgs.texts(), std::vector<std::string>{kTruncated});
}

// Length 182 leaves one payload byte, 183 leaves none, and larger values claim more than the
// packet holds. The reader must limit the field itself, since the length byte can say up to 255.
TEST_F(CoreReassembly, AdaptationFieldNeverLeadsPastThePacket) {
  for (uint8_t length : {182, 183, 184, 200, 255}) {
    SCOPED_TRACE(int(length));
    reattach(1024);
    // No section in progress: whatever the pointer_field would say, no section starts.
    pk.with_adaptation = true;
    pk.adaptation = length;
    EXPECT_FALSE(push(pk.packet(true, hex("00 42 b0 09"))));

    // A section in progress is continued by exactly the payload bytes the packet holds.
    const Bytes section = long_section(0x42, 300);
    pk.with_adaptation = false;
    EXPECT_TRUE(push(first_packet_of(section)));
    pk.with_adaptation = true;
    // The 184 bytes after the packet header, less the length byte, less the field. The condition
    // keeps the unsigned subtraction from wrapping for lengths above 183.
    const size_t room = length < 183 ? 183u - length : 0u;
    // While a section is in progress the packet counts as taken, even when room is 0 and it adds
    // nothing.
    EXPECT_TRUE(push(pk.packet(
        false, Bytes(section.begin() + 183, section.begin() + 183 + static_cast<long>(room)))));
    pk.with_adaptation = false;
    // Brings the other 117 - room bytes. The section matches only if the packet before added
    // neither too few nor too many.
    EXPECT_TRUE(push(
        pk.packet(false, Bytes(section.begin() + 183 + static_cast<long>(room), section.end()))));
    EXPECT_EQ(delivered(), std::vector<Bytes>{section});
    EXPECT_TRUE(msgs.all().empty());
  }
}

// The largest usable pointer_field is 182, which points at the last payload byte. 183 already
// points one byte past the packet, and such a packet is dropped without a message.
TEST_F(CoreReassembly, PointerFieldNeverLeadsPastThePacket) {
  for (uint8_t pointer : {183, 184, 255}) {
    SCOPED_TRACE(int(pointer));
    reattach(1024);
    // The filler bytes would read as a table_id, so a start taken at any position inside the
    // packet would leave a section in progress.
    Bytes payload(184, 0x42);
    payload[0] = pointer;
    EXPECT_FALSE(push(pk.packet(true, payload)));
    EXPECT_EQ(dec->p_current_section, nullptr);
    EXPECT_TRUE(msgs.all().empty());
  }
}

TEST_F(CoreReassembly, PushWithoutHandleOrDecoderIsRefused) {
  // Packet building does not need the decoder, so it comes before the detach; the second push then
  // has a valid handle whose p_decoder is null.
  const Packet p = pk.packetize(long_section(0x42, 20))[0];
  detach();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(sectab_packet_push(nullptr, p.data()));
  EXPECT_FALSE(sectab_packet_push(h(), p.data()));
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("p_decoder"), std::string::npos) << report;
  EXPECT_NE(report.find("sectab"), std::string::npos);
  EXPECT_TRUE(msgs.all().empty());
  // TearDown detaches again, so it is given a live decoder to delete.
  attach(1024);
}

// With no callback there is nobody to take ownership, so the decoder must free every finished
// section itself. The two sections cover one that spans packets and one that starts and ends in
// the second packet.
TEST_F(CoreReassembly, DecoderWithoutGatherFunctionReleasesItsSections) {
  detach();
  attach(1024, nullptr);
  pk.packed = true;
  EXPECT_EQ(push_all(pk.packetize(
                std::vector<Bytes>{long_section(0x42, 300), long_section(0x42, 20, 1)})),
            2u);
  EXPECT_EQ(dec->p_current_section, nullptr);  // and the leak checker sees both go
  EXPECT_TRUE(got.empty());
}

// The packetizer every test relies on: in packed mode sections follow each other inside the
// packets; whatever their sizes, the reassembler gets every one back.
TEST_F(CoreReassembly, PacketizedSectionsDecodeBackInEveryMode) {
  std::vector<Bytes> sections;
  uint8_t n = 0;
  // In a packet of its own, size 182 leaves one byte free behind the pointer_field, 183 fills it
  // and 184 spills one byte into a second packet. In packed mode the mixed sizes make sections
  // start at many different offsets. 12 is the smallest long form and 1024 the limit set by
  // reattach().
  for (size_t size : {12, 180, 181, 182, 183, 184, 12, 12, 400, 1024, 13, 170, 171, 366, 12})
    sections.push_back(long_section(0x42, size, n++));
  struct Mode {
    bool packed;
    bool with_adaptation;
    uint8_t adaptation;
  };
  // An adaptation length of 0 still costs the length byte, so it is a case apart from having no
  // adaptation field.
  for (const Mode mode : {Mode{false, false, 0}, Mode{true, false, 0}, Mode{true, true, 7},
                          Mode{true, true, 0}, Mode{false, true, 20}}) {
    SCOPED_TRACE(std::to_string(mode.packed) + " " + std::to_string(mode.adaptation));
    reattach(1024);
    pk.packed = mode.packed;
    pk.with_adaptation = mode.with_adaptation;
    pk.adaptation = mode.adaptation;
    std::vector<Packet> packets = pk.packetize(sections);
    EXPECT_EQ(push_all(packets), packets.size());
    EXPECT_EQ(delivered(), sections);
    EXPECT_TRUE(msgs.all().empty());
    if (mode.packed) {
      size_t total = 0;
      for (const Bytes& s : sections) total += s.size();
      const size_t room = 184 - (mode.with_adaptation ? 1u + mode.adaptation : 0u);
      // Charges each packet two bytes, one of them for the pointer_field. The sizes add up to
      // 3102, so with no adaptation field 3102 / 182 + 1 allows 18 packets. A packetizer that
      // started each section in a new packet would need more.
      EXPECT_LE(packets.size(), total / (room - 2) + 1);  // hardly any room left unused
    }
  }
}

TEST_F(CoreReassembly, RealTimeTablesAreAllDelivered) {
  struct Row {
    const char* file;
    size_t tdt;
    size_t tot;
  };
  for (const Row row : {Row{"dvb-small-multiplex.ts", 4, 3}, Row{"dvb-tdt-tot.ts", 181, 91}}) {
    SCOPED_TRACE(row.file);
    ZD_REQUIRE_STREAM(ts, row.file);
    reattach(4096);
    // Steps through whole packets from the first byte of the file and leaves out an incomplete one
    // at the end.
    for (size_t at = 0; at + 188 <= ts.size(); at += 188) {
      // The PID is the low five bits of byte 1 and all of byte 2; 0x14 is the one DVB assigns to
      // the TDT and TOT. The decoder keeps a single continuity counter, so mixing in other PIDs
      // would look like constant gaps.
      if ((((ts[at + 1] & 0x1F) << 8) | ts[at + 2]) != 0x14) continue;
      Packet p;
      std::copy(ts.begin() + static_cast<long>(at), ts.begin() + static_cast<long>(at + 188),
                p.begin());
      // The result is not needed: a lost packet would show up in the counts or in the messages
      // below.
      push(p);
    }
    size_t tdt = 0, tot = 0;
    for (const Delivered& d : got) {
      tdt += d.table_id == 0x70 ? 1 : 0;
      tot += d.table_id == 0x73 ? 1 : 0;
    }
    EXPECT_EQ(tdt, row.tdt);
    EXPECT_EQ(tot, row.tot);
    // No section with another table_id may turn up, which would point to stray bytes read as a
    // header.
    EXPECT_EQ(got.size(), tdt + tot);
    EXPECT_TRUE(msgs.all().empty());
  }
}

}  // namespace
