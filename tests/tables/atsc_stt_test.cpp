// The ATSC System Time Table: its fields, its descriptors, its key (table_id alone) and the
// delivery of every new system time.
#include <gtest/gtest.h>

#include "tables/atsc_scte_support.h"

namespace {

using namespace atsc_scte_test;
using zdtest::Bytes;
using zdtest::hex;

using Stt = Received<sectab_atsc_stt_t, sectab_atsc_DeleteSTT>;

constexpr const char* kIgnoring =
    "ravizeduz debug (ATSC STT decoder): ignoring already decoded section 0";
// protocol_version 0, then system_time 0x3B9ACA00 = 1000000000, GPS_UTC_offset 0x12 = 18 and the
// two daylight savings bytes: 8 bytes in all.
const Bytes kExample = hex("00 3B 9A CA 00 12 E5 02");

// Attaches with extension 5, but pushes and detaches with 0. This works because the STT key leaves
// the extension out.
struct SttPid : DemuxPid {
  SttPid() { EXPECT_TRUE(sectab_atsc_AttachSTT(h(), 0xCD, 5, &Stt::callback, received.data())); }
  ~SttPid() { sectab_atsc_DetachSTT(h(), 0xCD, 0); }
  void push_stt(const Bytes& payload, uint8_t version = 0) {
    push(atsc_section(0xCD, 0, version, payload));
  }
  Stt received;
};

TEST(AtscSttDecode, SystemTimeOffsetAndDaylightSavings) {
  SttPid pid;
  pid.push_stt(kExample);
  ASSERT_EQ(pid.received.size(), 1u);
  const sectab_atsc_stt_t& stt = pid.received[0];
  EXPECT_EQ(stt.i_system_time, 1000000000u);
  EXPECT_EQ(stt.i_gps_utc_offset, 18);
  // 0xE5 is 1 11 00101 in bits: the status, two reserved bits and day 5. The low byte is the hour.
  EXPECT_EQ(stt.i_daylight_savings, 0xE502);  // DS_status 1, day of month 5, hour 2
  EXPECT_EQ(stt.p_first_descriptor, nullptr);
  EXPECT_TRUE(pid.messages().errors().empty());
}

// The STT has no length field for its descriptors, so the loop ends where the CRC_32 begins.
TEST(AtscSttDecode, DescriptorsFillThePayloadUpToTheCrc) {
  struct Row {
    const char* name;
    Bytes descriptors;
    Descriptors expected;
  };
  // In the second row A1 announces 4 bytes and has one; counting the 4 CRC_32 bytes as payload
  // would make it seem to fit. In the third row a tag without its length byte gives no descriptor.
  const Row rows[] = {
      {"two descriptors", hex("A0 02 01 02 A1 00"), Descriptors{{0xA0, hex("01 02")}, {0xA1, {}}}},
      // The second descriptor would take the CRC_32 bytes: it ends the loop.
      {"descriptor running into the CRC_32", hex("A0 01 07 A1 04 01"),
       Descriptors{{0xA0, hex("07")}}},
      {"a lone byte", hex("A0"), Descriptors{}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SttPid pid;
    pid.push_stt(kExample + row.descriptors);
    ASSERT_EQ(pid.received.size(), 1u);
    EXPECT_EQ(descriptors(pid.received[0].p_first_descriptor), row.expected);
  }
}

TEST(AtscSttDecode, ShortPayloadYieldsNothing) {
  SttPid pid;
  // Seven bytes, one short of the fixed fields. The table is still delivered, but its fields stay
  // zero, even the system time whose four bytes are present.
  pid.push_stt(hex("00 3B 9A CA 00 12 E5"));
  ASSERT_EQ(pid.received.size(), 1u);
  EXPECT_EQ(pid.received[0].i_system_time, 0u);
  EXPECT_EQ(pid.received[0].i_daylight_savings, 0);
}

TEST(AtscSttGather, UnchangedRepeatIsDeliveredOnceAndANewVersionResumes) {
  SttPid pid;
  pid.push_stt(kExample);
  pid.push_stt(kExample);
  EXPECT_EQ(pid.received.size(), 1u);
  // An ASSERT, so that the loop below is sure to find a message whose level it can check.
  ASSERT_EQ(pid.messages().count(kIgnoring), 1u);
  for (const auto& [level, text] : pid.messages().all())
    if (text == kIgnoring) {
      EXPECT_EQ(level, SECTAB_MSG_DEBUG);
    }
  pid.push_stt(kExample, 1);
  EXPECT_EQ(pid.received.size(), 2u);
}

// The STT keeps its version while the time runs on: each new time is delivered.
TEST(AtscSttGather, EveryNewSystemTimeIsDelivered) {
  // Version 0 throughout. The first three sections differ in the last byte of the time and are
  // delivered; the fourth equals the third and is ignored.
  SttPid pid;
  pid.push_stt(hex("00 3B 9A CA 00 12 E5 02"));
  pid.push_stt(hex("00 3B 9A CA 01 12 E5 02"));
  pid.push_stt(hex("00 3B 9A CA 02 12 E5 02"));
  pid.push_stt(hex("00 3B 9A CA 02 12 E5 02"));
  ASSERT_EQ(pid.received.size(), 3u);
  EXPECT_EQ(pid.received[2].i_system_time, 1000000002u);
  EXPECT_EQ(pid.messages().count(kIgnoring), 1u);
}

TEST(AtscSttAttach, KeyedByTableIdAlone) {
  SttPid pid;
  // The decoder was attached with extension 5 and is found under 0.
  EXPECT_NE(sectab_demuxGetSubDec(pid.demux(), 0xCD, 0), nullptr);
  Stt other;
  // Another extension does not make another key, so this attach is refused and the first decoder
  // goes on receiving.
  EXPECT_FALSE(sectab_atsc_AttachSTT(pid.h(), 0xCD, 9, &Stt::callback, other.data()));
  EXPECT_EQ(pid.messages().errors(),
            std::vector<std::string>{
                "ravizeduz error (ATSC STT decoder): Already a decoder for (table_id == 0xcd)"});
  pid.push_stt(kExample);
  EXPECT_EQ(pid.received.size(), 1u);
}

TEST(AtscSttDetach, MissingDecoderIsReported) {
  DemuxPid pid;
  // The message shows extension 0x00 although 3 is passed, since the lookup uses 0 in its place.
  sectab_atsc_DetachSTT(pid.h(), 0xCD, 3);
  EXPECT_EQ(pid.messages().errors(),
            std::vector<std::string>{"ravizeduz error (ATSC STT Decoder): No such STT decoder "
                                     "(table_id == 0xcd,extension == 0x00)"});
}

TEST(AtscSttRecord, NewHasZeroTimeFields) {
  sectab_atsc_stt_t* stt = sectab_atsc_NewSTT(0xCD, 0, 2, true);
  ASSERT_NE(stt, nullptr);
  EXPECT_EQ(stt->i_system_time, 0u);
  EXPECT_EQ(stt->i_gps_utc_offset, 0);
  EXPECT_EQ(stt->i_daylight_savings, 0);
  EXPECT_EQ(stt->i_version, 2);
  // The temporary behind data() is gone after this statement, so the next check relies on the
  // descriptor holding its own copy of the byte.
  EXPECT_NE(sectab_atsc_STTAddDescriptor(stt, 0xA0, 1, hex("01").data()), nullptr);
  EXPECT_EQ(descriptors(stt->p_first_descriptor), (Descriptors{{0xA0, hex("01")}}));
  sectab_atsc_DeleteSTT(stt);
}

}  // namespace
