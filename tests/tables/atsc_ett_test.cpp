// The ATSC Extended Text Table: ETM_id, the text of one section, and the protocol_version
// comparison.
#include <gtest/gtest.h>

#include "tables/atsc_scte_support.h"

namespace {

using namespace atsc_scte_test;
using zdtest::Bytes;
using zdtest::hex;

using Ett = Received<sectab_atsc_ett_t, sectab_atsc_DeleteETT>;

// Read as 0x0003048E: the upper 16 bits are 3, and the lower 16 are 0x048E = (0x123 << 2) | 2.
const Bytes kEventEtmId = hex("00 03 04 8E");  // source_id 3, event_id 0x123, 10
// A multiple string structure of 13 bytes: one string, language "eng", one segment, no
// compression, mode 0, then 5 bytes "Hello".
const Bytes kText = hex("01 65 6E 67 01 00 00 05 48 65 6C 6C 6F");

// Keeps an ETT decoder attached for the life of a test. On destruction the body detaches the
// decoder, then received deletes its tables, and the base detaches the demultiplexer last.
struct EttPid : DemuxPid {
  EttPid() : DemuxPid(0x1389) {
    EXPECT_TRUE(sectab_atsc_AttachETT(h(), 0xCC, 0x0010, &Ett::callback, received.data()));
  }
  ~EttPid() { sectab_atsc_DetachETT(h(), 0xCC, 0x0010); }
  // The payload is protocol_version, the four ETM_id bytes and the text. Sections of one table
  // must share version and last, and differ in number.
  void push_ett(const Bytes& text, uint8_t protocol_version = 0, uint8_t number = 0,
                uint8_t last = 0, uint8_t version = 2) {
    push(atsc_section(0xCC, 0x0010, version, Bytes{protocol_version} + kEventEtmId + text, number,
                      last));
  }
  Ett received;
};

TEST(AtscEttDecode, EtmIdAndText) {
  EttPid pid;
  const Bytes section = atsc_section(0xCC, 0x0010, 2, Bytes{0x00} + kEventEtmId + kText);
  // The 3 bytes left out are table_id and the length field. The 14 are 5 bytes of long header, 1
  // of protocol_version, 4 of ETM_id and 4 of CRC_32, so 27 with this text.
  ASSERT_EQ(section.size() - 3, 14 + kText.size());  // section_length 14 + n
  pid.push(section);
  ASSERT_EQ(pid.received.size(), 1u);
  const sectab_atsc_ett_t& ett = pid.received[0];
  EXPECT_EQ(ett.i_etm_id >> 16, 3u);
  // 0x0003048E >> 2 is 0xC123; the 14-bit mask removes the two source_id bits still above the
  // event_id.
  EXPECT_EQ((ett.i_etm_id >> 2) & 0x3FFF, 0x123u);
  EXPECT_EQ(ett.i_etm_id & 3, 2u);
  EXPECT_EQ(ett.i_extension, 0x0010);
  EXPECT_EQ(ett.i_protocol_version, 0);
  ASSERT_EQ(ett.i_etm_length, kText.size());
  EXPECT_EQ(Bytes(ett.p_etm_data, ett.p_etm_data + ett.i_etm_length), kText);
  EXPECT_TRUE(pid.messages().errors().empty());
}

// section_length 14: the section carries no text, and nothing is allocated for it.
TEST(AtscEttDecode, SectionWithoutText) {
  EttPid pid;
  pid.push_ett({});
  ASSERT_EQ(pid.received.size(), 1u);
  EXPECT_EQ(pid.received[0].i_etm_length, 0u);
  EXPECT_EQ(pid.received[0].p_etm_data, nullptr);
}

TEST(AtscEttDecode, TwoSectionsDeliverTheTextOfSectionZero) {
  EttPid pid;
  // Section 1 arrives first, so the choice of text must follow section numbers and not the order
  // of arrival.
  pid.push_ett(hex("AA BB"), 0, 1, 1);
  pid.push_ett(kText, 0, 0, 1);
  ASSERT_EQ(pid.received.size(), 1u);
  const sectab_atsc_ett_t& ett = pid.received[0];
  EXPECT_EQ(Bytes(ett.p_etm_data, ett.p_etm_data + ett.i_etm_length), kText);
}

TEST(AtscEttDecode, FirstSectionWithATextGivesIt) {
  EttPid pid;
  pid.push_ett({}, 0, 0, 1);
  pid.push_ett(hex("AA BB"), 0, 1, 1);
  ASSERT_EQ(pid.received.size(), 1u);
  const sectab_atsc_ett_t& ett = pid.received[0];
  EXPECT_EQ(Bytes(ett.p_etm_data, ett.p_etm_data + ett.i_etm_length), hex("AA BB"));
}

TEST(AtscEttGather, ProtocolVersionDifferenceStartsOver) {
  EttPid pid;
  pid.push_ett(kText, 0, 0, 1);
  // The mismatch discards the gathered section 0, but this section is kept as the first of the new
  // table. That is why section 0 alone completes it below.
  pid.push_ett(hex("AA"), 1, 1, 1);
  EXPECT_EQ(pid.messages().errors(),
            std::vector<std::string>{"ravizeduz error (ATSC ETT decoder): 'protocol version' "
                                     "differs whereas no TS discontinuity has occured"});
  EXPECT_EQ(pid.received.size(), 0u);
  pid.push_ett(hex("CC"), 1, 0, 1);
  ASSERT_EQ(pid.received.size(), 1u);
  EXPECT_EQ(pid.received[0].i_protocol_version, 1);
  EXPECT_EQ(Bytes(pid.received[0].p_etm_data, pid.received[0].p_etm_data + 1), hex("CC"));
}

TEST(AtscEttGather, RepeatedVersionIsDeliveredOnce) {
  EttPid pid;
  pid.push_ett(kText);
  pid.push_ett(kText);
  EXPECT_EQ(pid.received.size(), 1u);
  EXPECT_EQ(pid.messages().count(
                "ravizeduz debug (ATSC ETT decoder): ignoring already decoded section 0"),
            1u);
  // Same text under version 3 instead of 2: the version change is enough for a second delivery.
  pid.push_ett(kText, 0, 0, 0, 3);
  EXPECT_EQ(pid.received.size(), 2u);
}

TEST(AtscEttDetach, MissingKeyIsReported) {
  DemuxPid pid;
  sectab_atsc_DetachETT(pid.h(), 0xCC, 0x0011);
  EXPECT_EQ(pid.messages().errors(),
            std::vector<std::string>{"ravizeduz error (ATSC ETT Decoder): No such ETT decoder "
                                     "(table_id == 0xcc,extension == 0x0011)"});
}

// EmptyETT must clear the pointer as well as release the text, because DeleteETT then runs on the
// same record and would otherwise release it again.
TEST(AtscEttRecord, EmptyThenDeleteReleasesTheTextOnce) {
  sectab_atsc_ett_t* ett = sectab_atsc_NewETT(0xCC, 1, 2, 0, 0x0003048Eu, true);
  ASSERT_NE(ett, nullptr);
  EXPECT_EQ(ett->i_etm_length, 0u);
  EXPECT_EQ(ett->p_etm_data, nullptr);
  ett->p_etm_data = static_cast<uint8_t*>(std::malloc(3));
  ett->i_etm_length = 3;
  sectab_atsc_EmptyETT(ett);
  EXPECT_EQ(ett->p_etm_data, nullptr);
  EXPECT_EQ(ett->i_etm_length, 0u);
  sectab_atsc_DeleteETT(ett);
  sectab_atsc_DeleteETT(nullptr);
}

}  // namespace
