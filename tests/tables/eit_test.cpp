// DVB EIT: the completion rule of segmented schedules, decoding and generation.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tables/dvb_si_support.h"

namespace {

using zdsi::Bytes;
using EitFeed = zdsi::Feed<sectab_eit_t, sectab_eit_delete>;
using EitPtr = EitFeed::Ptr;

zdsi::Generated generate(sectab_eit_t* eit, uint8_t table_id) {
  return zdsi::generate(
      [&](sectab_t* h) { return sectab_eit_sections_generate(h, eit, table_id); });
}

// An EIT section of service 1 whose single event's event_id is its section number.
Bytes schedule_section(uint8_t table_id, uint8_t number, uint8_t last, uint8_t segment_last) {
  char payload[96];
  std::snprintf(payload, sizeof payload, "0011 0022 %02x 51 00%02x C079124500 013000 8000",
                segment_last, number);
  return zdsi::long_section(table_id, 1, payload, number, last, 2);
}

std::vector<int> event_ids(const sectab_eit_t& eit) {
  std::vector<int> ids;
  for (auto* e = eit.p_first_event; e; e = e->p_next) ids.push_back(e->i_event_id);
  return ids;
}

// Sections fed in order to a decoder for (table_id, 1); the section after which the table was
// delivered, if it was, and what it held.
struct Carousel {
  explicit Carousel(uint8_t id = 0x50) : table_id(id) {
    EXPECT_TRUE(sectab_eit_attach(feed.h(), id, 1, &EitFeed::on_table, &feed));
  }
  // Feeds section `number`; true when that section completed the table.
  bool feed_section(uint8_t number, uint8_t last, uint8_t segment_last) {
    const size_t before = feed.tables.size();
    feed.push(schedule_section(table_id, number, last, segment_last));
    return feed.tables.size() > before;
  }
  uint8_t table_id;
  EitFeed feed{0x12};
};

// ---------------------------------------------------------------------------------------------
// Completion

TEST(EitGather, AScheduleOfTwoOneSectionSegmentsCompletesOnItsLastSection) {
  Carousel c;
  EXPECT_FALSE(c.feed_section(0, 8, 0));
  EXPECT_TRUE(c.feed_section(8, 8, 8));
  ASSERT_EQ(c.feed.tables.size(), 1u);
  EXPECT_EQ(event_ids(*c.feed.tables[0]), (std::vector<int>{0, 8}));
  EXPECT_EQ(c.feed.tables[0]->i_segment_last_section_number, 0);  // from the first section
}

// Joined at section 3 of 0..5: the carousel closes on section 2, or on section 3 again when
// section 2 was lost.
TEST(EitGather, JoiningMidCarouselCompletesWhenTheCarouselCloses) {
  Carousel c;
  for (uint8_t n : {3, 4, 5, 0, 1}) EXPECT_FALSE(c.feed_section(n, 5, 5)) << int(n);
  EXPECT_TRUE(c.feed_section(2, 5, 5));
  EXPECT_EQ(event_ids(*c.feed.tables[0]), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// Joined at section 3 with section 2 lost: the carousel closing on section 3 again holds the
// table back, and section 2 coming round completes it.
TEST(EitGather, ALostSectionHoldsTheTableBackUntilItComesRound) {
  Carousel c;
  for (uint8_t n : {3, 4, 5, 0, 1, 3, 4, 5, 0, 1}) EXPECT_FALSE(c.feed_section(n, 5, 5)) << int(n);
  EXPECT_TRUE(c.feed_section(2, 5, 5));
  EXPECT_EQ(event_ids(*c.feed.tables[0]), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_TRUE(c.feed.messages.errors().empty());
}

// Section 2 fails its CRC in the first carousel: the table is not delivered short, and its good
// copy in the second carousel is taken, not ignored as already decoded.
TEST(EitGather, ASectionWithABadCrcIsTakenWhenItsGoodCopyComesRound) {
  Carousel c;
  const auto feed_carousel = [&](bool corrupt_2) {
    size_t delivered_at = 0;
    for (uint8_t n = 0; n <= 9; ++n) {
      if (n > 2 && n < 8) continue;  // segment 0 holds 0..2, segment 1 holds 8..9
      Bytes section = schedule_section(0x50, n, 9, n < 8 ? 2 : 9);
      if (n == 2 && corrupt_2) section.back() ^= 0x01;
      c.feed.push(section);
      if (delivered_at == 0 && !c.feed.tables.empty()) delivered_at = n + 1u;
    }
    return delivered_at;
  };
  EXPECT_EQ(feed_carousel(true), 0u);
  EXPECT_EQ(feed_carousel(false), 3u);  // delivered on section 2
  ASSERT_EQ(c.feed.tables.size(), 1u);
  EXPECT_EQ(event_ids(*c.feed.tables[0]), (std::vector<int>{0, 1, 2, 8, 9}));
  c.feed.messages.clear();
  EXPECT_FALSE(c.feed_section(8, 9, 9));
  EXPECT_TRUE(c.feed.messages.contains(
      "ravizeduz debug (EIT decoder): ignoring already decoded section 8"));
}

// A section that never arrives whole holds its table back for one carousel only: at the second
// close the table goes out as it stands, and the message names what it lacks.
TEST(EitGather, ASectionThatNeverArrivesLetsTheTableGoAtTheSecondClose) {
  Carousel c;
  for (int round = 0; round < 2; ++round) {
    for (uint8_t n : {0, 1, 3, 8}) EXPECT_FALSE(c.feed_section(n, 9, n < 8 ? 3 : 9));
    EXPECT_EQ(c.feed_section(9, 9, 9), round == 1);
  }
  ASSERT_EQ(c.feed.tables.size(), 1u);
  EXPECT_EQ(event_ids(*c.feed.tables[0]), (std::vector<int>{0, 1, 3, 8, 9}));
  EXPECT_EQ(c.feed.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (EIT decoder): table_id 0x50 service_id "
                                      "0x0001 delivered without sections 2"}));
}

// Present/following tables complete as before: a section missing there holds nothing back.
TEST(EitGather, PresentFollowingTablesAreNeverHeldBack) {
  Carousel c(0x4E);
  EXPECT_FALSE(c.feed_section(0, 2, 2));
  EXPECT_TRUE(c.feed_section(2, 2, 2));  // section 1 lost
  EXPECT_EQ(event_ids(*c.feed.tables[0]), (std::vector<int>{0, 2}));
  EXPECT_TRUE(c.feed.messages.errors().empty());
}

// Segments 0..7, 8..15 and 16 transmit sections 0-1, 8 and 16. Joined at section 8, which opens
// a segment, the carousel closes on section 1, the last of the segment before: section 7 is
// never transmitted.
TEST(EitGather, JoinedAtASegmentStartTheCarouselClosesOnTheSegmentBefore) {
  Carousel c;
  EXPECT_FALSE(c.feed_section(8, 16, 8));
  EXPECT_FALSE(c.feed_section(16, 16, 16));
  EXPECT_FALSE(c.feed_section(0, 16, 1));  // not the last of its segment
  EXPECT_TRUE(c.feed_section(1, 16, 1));
  EXPECT_EQ(event_ids(*c.feed.tables[0]), (std::vector<int>{0, 1, 8, 16}));
  EXPECT_TRUE(c.feed.messages.errors().empty());
}

// Joined at its last section, a table is not delivered with that section alone (the others of
// its version would then be ignored as already delivered): the carousel closes as usual.
TEST(EitGather, JoinedAtItsLastSectionATableWaitsForTheCarouselToClose) {
  Carousel c(0x4E);
  EXPECT_FALSE(c.feed_section(1, 1, 1));
  EXPECT_TRUE(c.feed_section(0, 1, 1));
  EXPECT_EQ(event_ids(*c.feed.tables[0]), (std::vector<int>{0, 1}));
  c.feed.messages.clear();
  EXPECT_FALSE(c.feed_section(1, 1, 1));
  EXPECT_TRUE(c.feed.messages.contains(
      "ravizeduz debug (EIT decoder): ignoring already decoded section 1"));
}

// Section F coming round again after other sections closes the carousel; repeated alone, it
// does not.
TEST(EitGather, TheFirstSectionRepeatedAloneIsNoTable) {
  Carousel c;
  EXPECT_FALSE(c.feed_section(5, 5, 5));
  EXPECT_FALSE(c.feed_section(5, 5, 5));
  EXPECT_FALSE(c.feed_section(0, 5, 5));
  EXPECT_FALSE(c.feed_section(5, 5, 5));  // the first close: sections 1 to 4 are missing
  EXPECT_TRUE(c.feed_section(5, 5, 5));   // the second
  EXPECT_EQ(event_ids(*c.feed.tables[0]), (std::vector<int>{0, 5}));
  EXPECT_EQ(c.feed.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (EIT decoder): table_id 0x50 service_id "
                                      "0x0001 delivered without sections 1 2 3 4"}));
}

// The closing section alone is not enough: the last section must be among those gathered.
TEST(EitGather, TheCarouselDoesNotCloseWithoutTheLastSection) {
  Carousel c;
  EXPECT_FALSE(c.feed_section(2, 4, 4));
  EXPECT_FALSE(c.feed_section(3, 4, 4));
  EXPECT_FALSE(c.feed_section(0, 4, 4));
  EXPECT_FALSE(c.feed_section(1, 4, 4));  // closes the carousel, but section 4 is missing
  EXPECT_FALSE(c.feed_section(4, 4, 4));
  EXPECT_TRUE(c.feed_section(2, 4, 4));
  EXPECT_EQ(event_ids(*c.feed.tables[0]), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(EitGather, EveryTableIdOfTheRangeIsAccepted) {
  for (uint8_t table_id : {0x4E, 0x4F, 0x50, 0x5F, 0x60, 0x6F}) {
    Carousel c(table_id);
    EXPECT_TRUE(c.feed_section(0, 0, 0)) << int(table_id);
    EXPECT_TRUE(c.feed.messages.errors().empty());
  }
}

TEST(EitGather, AnotherServiceIdWhileGatheringStartsOver) {
  EitFeed f(0x12);
  ASSERT_TRUE(sectab_eit_attach(f.h(), 0x4E, 1, &EitFeed::on_table, &f));
  auto* d = reinterpret_cast<sectab_eit_decoder_t*>(
      sectab_demuxGetSubDec(reinterpret_cast<sectab_demux_t*>(f.h()->p_decoder), 0x4E, 1)
          ->p_decoder);
  f.push(zdsi::long_section(0x4E, 1, "0011 0022 01 4E", 0, 1));
  // A section of service 2 handed to service 1's decoder, as a caller's own routing could.
  sectab_psi_section_t* s = zdsi::received(zdsi::long_section(0x4E, 2, "0011 0022 01 4E", 1, 1));
  sectab_eit_sections_gather(f.h(), reinterpret_cast<sectab_decoder_t*>(d), s);
  EXPECT_EQ(f.messages.errors(),
            (std::vector<std::string>{"ravizeduz error (EIT decoder): 'service_id' differs whereas "
                                      "no TS discontinuity has occurred"}));
  EXPECT_EQ(d->i_first_received_section_number, 1);
}

// ---------------------------------------------------------------------------------------------
// Decoding

TEST(EitDecode, ReadsTheFixedFieldsAndEveryEventField) {
  EitFeed f(0x12);
  ASSERT_TRUE(sectab_eit_attach(f.h(), 0x50, 0x0102, &EitFeed::on_table, &f));
  f.push(zdsi::long_section(0x50, 0x0102,
                            "0011 0022 07 51"
                            "0101 C079124500 013000 9005 4D03656E67"  // r4 free_CA, 5-byte loop
                            "0102 FFFFFFFFFF 000100 0000"             // NVOD reference event
                            "0103 0000000000 000000 0800",            // byte 10 = 08: r0, clear
                            0, 0, 2));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(zdsi::describe(*f.tables[0]),
            "t50 sv0102 v2 c1 ts0011 on0022 sl07 lt51"
            " | 0101 c079124500+013000 r4 f1 n0 l5 4d:656e67"
            " | 0102 ffffffffff+000100 r0 f0 n1 l0"
            " | 0103 0000000000+000000 r0 f0 n0 l2048");
}

TEST(EitDecode, ALoopPastTheSectionKeepsTheDescriptorsWithinIt) {
  EitFeed f(0x12);
  ASSERT_TRUE(sectab_eit_attach(f.h(), 0x4E, 1, &EitFeed::on_table, &f));
  f.push(zdsi::long_section(0x4E, 1,
                            "0011 0022 00 4E 0001 C079124500 013000 8020 4D01AA 4E01BB 4F05CC"));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(zdsi::picture(f.tables[0]->p_first_event->p_first_descriptor), " 4d:aa 4e:bb");
}

// A descriptor that runs past its event's loop is stepped over whole, as the stream declares it.
TEST(EitDecode, TheNextEventStartsWhereTheDescriptorWalkStopped) {
  EitFeed f(0x12);
  ASSERT_TRUE(sectab_eit_attach(f.h(), 0x4E, 1, &EitFeed::on_table, &f));
  f.push(zdsi::long_section(0x4E, 1,
                            "0011 0022 00 4E"
                            "0001 C079124500 013000 8003 4D03 AABBCC"  // 3-byte loop, 5 stepped
                            "0002 C079124500 013000 8000"));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(event_ids(*f.tables[0]), (std::vector<int>{1, 2}));
  EXPECT_EQ(f.tables[0]->p_first_event->p_first_descriptor, nullptr);
}

// A loop's last byte alone still opens a descriptor: its length byte is the one after the loop.
TEST(EitDecode, AStrayLastByteOfALoopOpensADescriptorAcrossItsEnd) {
  EitFeed f(0x12);
  ASSERT_TRUE(sectab_eit_attach(f.h(), 0x4E, 1, &EitFeed::on_table, &f));
  f.push(zdsi::long_section(0x4E, 1,
                            "0011 0022 00 4E"
                            "0001 C079124500 013000 8003 4D00 AA"  // AA, then length 01 and 77
                            "01 77"
                            "0002 C079124500 013000 8000"));
  ASSERT_EQ(f.tables.size(), 1u);
  EXPECT_EQ(event_ids(*f.tables[0]), (std::vector<int>{1, 2}));
  EXPECT_EQ(zdsi::picture(f.tables[0]->p_first_event->p_first_descriptor), " 4d:");
}

// ---------------------------------------------------------------------------------------------
// Records

TEST(EitRecord, NvodEventsAreThoseWithStartTimeBits31To12SetAndRunningStatus0) {
  EitPtr eit(sectab_eit_new(0x4E, 1, 0, true, 0x11, 0x22, 0, 0x4E));
  sectab_eit_event_t* nvod = sectab_eit_nvod_event_add(eit.get(), 1, 0x013000, true, 0);
  EXPECT_EQ(nvod->i_start_time, 0x00FFFFF000u);
  EXPECT_EQ(nvod->i_running_status, 0);
  EXPECT_TRUE(nvod->b_nvod);
  EXPECT_TRUE(sectab_eit_event_add(eit.get(), 2, 0xFFFFFFFFFFu, 0, 0, false, 0)->b_nvod);
  EXPECT_FALSE(sectab_eit_event_add(eit.get(), 3, 0xFFFFFFFFFFu, 0, 1, false, 0)->b_nvod);
  EXPECT_FALSE(sectab_eit_event_add(eit.get(), 4, 0xFFFFFFEFFFu, 0, 0, false, 0)->b_nvod);
  zdsi::Generated g = generate(eit.get(), 0x4E);
  ASSERT_EQ(g.sections.size(), 1u);
  EXPECT_EQ(zdtest::to_hex(Bytes(g.sections[0].begin() + 16, g.sections[0].begin() + 21)),
            "00 ff ff f0 00");
}

// ---------------------------------------------------------------------------------------------
// Generation

TEST(EitGenerate, AnEmptyEitIsOne18ByteSection) {
  EitPtr eit(sectab_eit_new(0x4E, 0x0001, 5, true, 0x0011, 0x0022, 0x33, 0x4F));
  zdsi::Generated g = generate(eit.get(), 0x4F);
  ASSERT_EQ(g.sections.size(), 1u);
  ASSERT_EQ(g.sections[0].size(), 18u);
  // segment_last_section_number is the last section's number, whatever the record holds.
  EXPECT_EQ(zdtest::to_hex(Bytes(g.sections[0].begin(), g.sections[0].end() - 4)),
            "4f f0 0f 00 01 cb 00 00 00 11 00 22 00 4f");
  EXPECT_TRUE(g.messages.empty());
}

TEST(EitGenerate, WritesRunningStatusFreeCaAndTheLoopLength) {
  EitPtr eit(sectab_eit_new(0x50, 0x0102, 3, false, 0x0011, 0x0022, 0, 0x51));
  sectab_eit_event_add(eit.get(), 0x0A0B, 0xC079124500u, 0x013000, 4, true, 0);
  Bytes lang = zdtest::hex("656E67");
  sectab_eit_event_descriptor_add(
      sectab_eit_event_add(eit.get(), 0x0C0D, 0x1234567890u, 0x000130, 4, false, 99), 0x4D, 3,
      lang.data());
  zdsi::Generated g = generate(eit.get(), 0x50);
  zdtest::SectionSpec spec;
  spec.table_id = 0x50;
  spec.private_bit = true;
  spec.extension = 0x0102;
  spec.version = 3;
  spec.current_next = false;
  spec.payload = zdtest::hex(
      "0011 0022 00 51"
      "0A0B C079124500 013000 9000"
      "0C0D 1234567890 000130 8005 4D03656E67");  // the record's descriptors_length is not used
  ASSERT_EQ(g.sections.size(), 1u);
  EXPECT_EQ(zdtest::to_hex(g.sections[0]), zdtest::to_hex(zdtest::build_section(spec)));
}

// Events of 12 + 15 * 257 bytes: one per 4096-byte section.
void add_big_events(sectab_eit_t* eit, int count, int descriptors = 15) {
  Bytes data(255, 0x33);
  for (int i = 0; i < count; ++i) {
    sectab_eit_event_t* e =
        sectab_eit_event_add(eit, static_cast<uint16_t>(i), 0xC079124500u, 0x010000, 1, false, 0);
    for (int k = 0; k < descriptors; ++k)
      sectab_eit_event_descriptor_add(e, 0x4E, 255, data.data());
  }
}

TEST(EitGenerate, EverySectionClosesTheOneSegment) {
  EitPtr eit(sectab_eit_new(0x50, 1, 0, true, 0x11, 0x22, 0, 0x50));
  add_big_events(eit.get(), 3);
  zdsi::Generated g = generate(eit.get(), 0x50);
  ASSERT_EQ(g.sections.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(g.sections[i][6], i);
    EXPECT_EQ(g.sections[i][7], 2) << "last_section_number";
    EXPECT_EQ(g.sections[i][12], 2) << "segment_last_section_number";
    EXPECT_EQ(g.sections[i].size(), 14u + 12 + 15 * 257 + 4);
  }
  EXPECT_TRUE(g.messages.empty());
}

// An event too large for any section leaves the section it did not fit into as it was, even
// empty, and goes shortened into the next.
TEST(EitGenerate, AnEventTooLargeForAnySectionGoesShortenedIntoTheNext) {
  EitPtr eit(sectab_eit_new(0x50, 1, 0, true, 0x11, 0x22, 0, 0x50));
  add_big_events(eit.get(), 1, 17);  // 12 + 17 * 257 = 4381 bytes
  zdsi::Generated g = generate(eit.get(), 0x50);
  ASSERT_EQ(g.sections.size(), 2u);
  EXPECT_EQ(g.sections[0].size(), 18u);
  EXPECT_EQ(g.sections[1].size(), 14u + 12 + 15 * 257 + 4);
  EXPECT_EQ(g.messages,
            (std::vector<std::string>{
                "ravizeduz error (EIT generator): too many descriptors in event, unable "
                "to carry all the descriptors"}));
}

// An event at the exact limits, in 4096-byte sections of 14 fixed bytes. It stays in the section
// while it ends at 4090 at the latest, and otherwise moves to a new one (the first then stays
// empty). There a descriptor is written while it ends at 4092 at the latest, the CRC_32 then
// ending at 4096; one ending a byte further (its 212 bytes) is left out with a message, and
// nothing is written past the section.
TEST(EitGenerate, AnEventEndsAtTheExactLimits) {
  struct Row {
    size_t event_end;  // where the event would end: 14 + its 12 bytes + its descriptors
    std::vector<size_t> section_sizes;
    bool dropped;
  };
  const Row rows[] = {
      {4090, {4094}, false},
      {4091, {18, 4095}, false},
      {4092, {18, 4096}, false},
      {4093, {18, 4093 - 212 + 4}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.event_end);
    EitPtr eit(sectab_eit_new(0x50, 1, 0, true, 0x11, 0x22, 0, 0x50));
    sectab_eit_event_t* e =
        sectab_eit_event_add(eit.get(), 1, 0xC079124500u, 0x010000, 1, false, 0);
    Bytes data(255, 0x33);
    for (uint8_t length : zdtest::lengths_filling(row.event_end - 26))
      sectab_eit_event_descriptor_add(e, 0x4E, length, data.data());
    testing::internal::CaptureStderr();
    zdsi::Generated g = generate(eit.get(), 0x50);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    std::vector<size_t> sizes;
    for (const Bytes& s : g.sections) sizes.push_back(s.size());
    EXPECT_EQ(sizes, row.section_sizes);
    const std::vector<std::string> dropped{
        "ravizeduz error (EIT generator): too many descriptors in event, unable to carry all the "
        "descriptors"};
    EXPECT_EQ(g.messages, row.dropped ? dropped : std::vector<std::string>{});
  }
}

TEST(EitGenerate, MoreThan256SectionsAreRefused) {
  EitPtr eit(sectab_eit_new(0x50, 1, 0, true, 0x11, 0x22, 0, 0x50));
  add_big_events(eit.get(), 257);
  zdsi::Generated g = generate(eit.get(), 0x50);
  EXPECT_TRUE(g.sections.empty());
  EXPECT_EQ(g.messages,
            (std::vector<std::string>{
                "ravizeduz error (EIT generator): the table needs more than 256 sections"}));
}

// ---------------------------------------------------------------------------------------------

TEST(EitRoundTrip, ManyEventsOverSeveralSections) {
  EitPtr eit(sectab_eit_new(0x50, 0x0203, 9, true, 0x0011, 0x0022, 0, 0x57));
  Bytes data(255);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 3);
  for (int i = 0; i < 90; ++i) {
    sectab_eit_event_t* e = sectab_eit_event_add(
        eit.get(), static_cast<uint16_t>(i), 0xC079000000u + static_cast<uint64_t>(i) * 0x100,
        0x003000, static_cast<uint8_t>(i % 8), i % 3 == 0, 0);
    for (int k = 0; k < i % 5; ++k)
      sectab_eit_event_descriptor_add(e, static_cast<uint8_t>(0x4D + k),
                                      static_cast<uint8_t>(i * 11 % 256), data.data());
  }
  EitFeed f(0x12);
  ASSERT_TRUE(sectab_eit_attach(f.h(), 0x50, 0x0203, &EitFeed::on_table, &f));
  f.push(sectab_eit_sections_generate(f.h(), eit.get(), 0x50));
  ASSERT_EQ(f.tables.size(), 1u);
  const uint8_t last = f.tables[0]->i_segment_last_section_number;
  EXPECT_GT(last, 0);
  sectab_eit_t expected = *eit;
  expected.i_segment_last_section_number = last;
  // The decoder gives each event the loop length it read: compare without those.
  EXPECT_EQ(zdsi::describe(*f.tables[0], false), zdsi::describe(expected, false));
}

}  // namespace
