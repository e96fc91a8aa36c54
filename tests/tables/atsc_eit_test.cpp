// The ATSC Event Information Table: event fields, titles, descriptors and the event loop.
#include <gtest/gtest.h>

#include "tables/atsc_scte_support.h"

namespace {

using namespace atsc_scte_test;
using zdtest::Bytes;
using zdtest::hex;

using Eit = Received<sectab_atsc_eit_t, sectab_atsc_DeleteEIT>;

// An event: the 9 bytes before title_length as given, the title, then its descriptor loop.
Bytes event(const Bytes& head, const Bytes& title = {}, const Bytes& loop = {}, int declared = -1) {
  // A declared length of 0 or more is written in place of the real loop size, which lets a test
  // announce descriptors that are not there.
  const size_t length = declared >= 0 ? static_cast<size_t>(declared) : loop.size();
  return head + Bytes{static_cast<uint8_t>(title.size())} + title +
         Bytes{static_cast<uint8_t>(0xF0 | (length >> 8)), static_cast<uint8_t>(length)} + loop;
}

// The first two bytes hold the event id under two set bits: 0xC123 & 0x3FFF = 0x0123. In 2E 10 00,
// the bits below the top two give location 2, and the low 20 bits give 0xE1000 = 921600 seconds.
const Bytes kHead = hex("C1 23 47 86 8C 00 2E 10 00");

// Keeps an EIT decoder attached for the life of the object. The destructor body detaches it before
// received and the base are destroyed, so the callback's target outlives the attachment.
struct EitPid : DemuxPid {
  explicit EitPid(uint16_t source_id = 3) : DemuxPid(0x0FA1), source_id_(source_id) {
    EXPECT_TRUE(sectab_atsc_AttachEIT(h(), 0xCB, source_id, &Eit::callback, received.data()));
  }
  ~EitPid() { sectab_atsc_DetachEIT(h(), 0xCB, source_id_); }
  void push_eit(uint8_t events, const Bytes& loop, uint8_t number = 0, uint8_t last = 0,
                uint16_t source_id = 3) {
    // The event count is written as given and not checked against the loop, so the two can
    // disagree on purpose.
    push(atsc_section(0xCB, source_id, 1, Bytes{0x00, events} + loop, number, last));
  }
  Eit received;

 private:
  uint16_t source_id_;
};

TEST(AtscEitDecode, EventFields) {
  EitPid pid;
  pid.push_eit(1, event(kHead));
  ASSERT_EQ(pid.received.size(), 1u);
  const sectab_atsc_eit_t& eit = pid.received[0];
  // The source id travels as the section's extension, so both fields must show the same value.
  EXPECT_EQ(eit.i_extension, 3);
  EXPECT_EQ(eit.i_source_id, 3);
  const auto events = elements(eit.p_first_event);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->i_event_id, 0x0123);
  EXPECT_EQ(events[0]->i_start_time, 1200000000u);
  EXPECT_EQ(events[0]->i_etm_location, 2);
  EXPECT_EQ(events[0]->i_length_seconds, 921600u);
  EXPECT_EQ(events[0]->i_title_length, 0);
  EXPECT_EQ(events[0]->p_first_descriptor, nullptr);
  EXPECT_TRUE(pid.messages().errors().empty());
}

// The title bytes are copied as transmitted; the bytes past title_length are zero.
TEST(AtscEitDecode, TitlesAndDescriptors) {
  Bytes longest(255, 0);
  // Values 1 to 255, all different and none zero, make a shifted, shortened or zeroed copy
  // visible.
  for (size_t i = 0; i < longest.size(); ++i) longest[i] = static_cast<uint8_t>(i + 1);
  EitPid pid;
  pid.push_eit(2, event(kHead, longest, hex("86 01 33")) +
                      event(kHead, hex("01 65 6E 67 01 00 00 02 48 69"), hex("87 00 A1 01 02")));
  ASSERT_EQ(pid.received.size(), 1u);
  const auto events = elements(pid.received[0].p_first_event);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]->i_title_length, 255);
  EXPECT_EQ(Bytes(events[0]->i_title, events[0]->i_title + 255), longest);
  EXPECT_EQ(events[0]->i_title[255], 0);
  EXPECT_EQ(descriptors(events[0]->p_first_descriptor), (Descriptors{{0x86, hex("33")}}));
  EXPECT_EQ(events[1]->i_title_length, 10);
  EXPECT_EQ(Bytes(events[1]->i_title, events[1]->i_title + 10),
            hex("01 65 6E 67 01 00 00 02 48 69"));
  // The title array has 256 bytes, so 246 remain after a 10-byte title.
  EXPECT_EQ(Bytes(events[1]->i_title + 10, events[1]->i_title + 256), Bytes(246, 0));
  EXPECT_EQ(descriptors(events[1]->p_first_descriptor),
            (Descriptors{{0x87, {}}, {0xA1, hex("02")}}));
}

TEST(AtscEitDecode, EventsThePayloadCannotHold) {
  struct Row {
    const char* name;
    uint8_t announced;
    Bytes loop;
    size_t events;
  };
  // Takes 14 bytes: 9 of head, title_length, 2 of title and 2 of descriptors_length. In the last
  // row only 2 + 14 = 16 bytes follow a declared length of 30.
  const Bytes one = event(kHead, hex("41 42"));
  Bytes title_cut = kHead + Bytes{0x20} + hex("41 42 43");  // 32 title bytes announced, 3 there
  const Row rows[] = {
      {"more announced than present", 5, one + one, 2},
      {"title past the payload", 3, one + title_cut, 1},
      // descriptors_length cannot be read: the event is not added.
      {"no room for descriptors_length", 2, one + kHead + hex("00 F0"), 1},
      // The event stays without descriptors and ends the loop.
      {"descriptor loop past the payload", 3, one + event(kHead, {}, hex("86 00"), 30) + one, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new decoder for each row, so received starts empty and nothing carries over from the
    // previous row.
    EitPid pid;
    pid.push_eit(row.announced, row.loop);
    // A damaged event loop does not stop delivery: the table arrives with the events read up to
    // that point.
    ASSERT_EQ(pid.received.size(), 1u);
    const auto events = elements(pid.received[0].p_first_event);
    EXPECT_EQ(events.size(), row.events);
    // In the last row this shows that the 86 00 descriptor is not taken from the overlong loop.
    EXPECT_EQ(events.back()->p_first_descriptor, nullptr);
  }
}

TEST(AtscEitGather, OnlyTheAttachedSourceIsReceived) {
  EitPid pid(3);
  // Same PID and table_id but source 4, so only the extension can keep it out. The push for source
  // 3 then shows that the decoder still works after ignoring it.
  pid.push_eit(1, event(kHead), 0, 0, 4);
  EXPECT_EQ(pid.received.size(), 0u);
  pid.push_eit(1, event(kHead), 0, 0, 3);
  ASSERT_EQ(pid.received.size(), 1u);
  EXPECT_EQ(pid.received[0].i_extension, 3);
  EXPECT_EQ(pid.received[0].i_source_id, 3);
}

}  // namespace
