// The common gathering behaviour, run once for every table with that table's own messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/table_cases.h"

namespace {

using zdcases::Delivery;
using zdcases::Section;
using zdtest::Bytes;

// A handle of the table's PID with the table attached the way it attaches, fed packets.
template <class Case>
class Receiver {
 public:
  // Attaches in the body, once every member exists, because the handle and the address of
  // `delivered` are handed over here. With `with_callback` false a null callback is registered and
  // `delivered` stays empty.
  explicit Receiver(bool with_callback = true) {
    attached_ = Case::attach(messages.handle(), &delivered, with_callback);
  }
  // Detaches the case's own key only. The body runs before the members are destroyed, so the
  // handle and the sink still exist while a partial table is released. A test that attaches under
  // another key detaches it itself.
  ~Receiver() {
    if (attached_) Case::detach(messages.handle());
  }
  sectab_t* handle() const { return messages.handle(); }
  bool attached() const { return attached_; }
  // Every section goes through the one packetizer, so the continuity counter runs on from push to
  // push and a gap appears only after skip_counter().
  void push(const Section& s) { zdtest::push_all(handle(), packets.packetize(Case::section(s))); }
  // The next packet skips a continuity counter value.
  void skip_counter() { packets.cc = static_cast<uint8_t>((packets.cc + 1) & 0x0F); }
  // Builds the whole message, speaker included, since the tests look it up by its full text.
  std::string debug(const std::string& text) const {
    return std::string("ravizeduz debug (") + Case::kSpeaker + "): " + text;
  }

  // Debug level is needed: the "ignoring" and "overwrite" lines that the tests look for are debug
  // messages, not errors.
  zdtest::Messages messages{SECTAB_MSG_DEBUG};
  zdtest::Packetizer packets{Case::kPid};
  zdcases::Sink delivered;

 private:
  // Stays false when the attach is refused, which keeps the destructor from detaching a decoder
  // that was never there.
  bool attached_ = false;
};

// Two sections of version 1 carrying markers 10 and 11.
Section part(uint8_t number, int marker, uint8_t version = 1, uint8_t last = 1) {
  // `current_next` stays true, and `table_id` and `extension` stay at -1, so the case fills in its
  // own key. A `last` of 1 needs two sections, a `last` of 0 makes section 0 a whole table.
  Section s;
  s.version = version;
  s.number = number;
  s.last = last;
  s.marker = marker;
  return s;
}

// ---------------------------------------------------------------------------------------------
// Tables that gather by versions

template <class Case>
class GatherVersioned : public ::testing::Test {};
TYPED_TEST_SUITE(GatherVersioned, zdcases::VersionedCases);

TYPED_TEST(GatherVersioned, DeliversOnceTheLastSectionArrives) {
  Receiver<TypeParam> r;
  r.push(part(0, 10));
  EXPECT_TRUE(r.delivered.empty());
  r.push(part(1, 11));
  ASSERT_EQ(r.delivered.size(), 1u);
  EXPECT_EQ(r.delivered[0].version, 1);
  EXPECT_TRUE(r.delivered[0].current_next);
  EXPECT_EQ(r.delivered[0].markers, (std::vector<int>{10, 11}));
  EXPECT_TRUE(r.messages.errors().empty());
}

// Three sections, so that the EIT's carousel (joined at section 1, closing on section 0) and the
// other tables' rule (every section present) both complete on the last to arrive.
TYPED_TEST(GatherVersioned, DecodesOutOfOrderSectionsInNumberOrder) {
  // Arrival order is 11, 12, 10, while the delivered order follows the section numbers: 10, 11,
  // 12.
  Receiver<TypeParam> r;
  r.push(part(1, 11, 1, 2));
  r.push(part(2, 12, 1, 2));
  EXPECT_TRUE(r.delivered.empty());
  r.push(part(0, 10, 1, 2));
  ASSERT_EQ(r.delivered.size(), 1u);
  EXPECT_EQ(r.delivered[0].markers, (std::vector<int>{10, 11, 12}));
}

TYPED_TEST(GatherVersioned, IgnoresTheDeliveredVersionSectionBySection) {
  Receiver<TypeParam> r;
  r.push(part(0, 10));
  r.push(part(1, 11));
  r.messages.clear();
  r.push(part(0, 10));
  r.push(part(1, 11));
  // Still the one delivery of the first round: both repeats are dropped one at a time, each with
  // its own message, and not gathered into a second table.
  EXPECT_EQ(r.delivered.size(), 1u);
  EXPECT_EQ(r.messages.count(r.debug("ignoring already decoded section 0")), 1u);
  EXPECT_EQ(r.messages.count(r.debug("ignoring already decoded section 1")), 1u);
}

TYPED_TEST(GatherVersioned, NewVersionMidwayDropsThePartialTable) {
  Receiver<TypeParam> r;
  r.push(part(0, 10, 1));
  r.push(part(0, 20, 2));
  // One error only: it is raised when version 2 meets the partial version 1. Section 1 of version
  // 2 then joins the new table, so marker 10 never shows up.
  EXPECT_EQ(r.messages.errors(), (std::vector<std::string>{TypeParam::kVersionDiffers}));
  r.push(part(1, 21, 2));
  ASSERT_EQ(r.delivered.size(), 1u);
  EXPECT_EQ(r.delivered[0].version, 2);
  EXPECT_EQ(r.delivered[0].markers, (std::vector<int>{20, 21}));
}

TYPED_TEST(GatherVersioned, LastSectionNumberChangeMidwayStartsOver) {
  Receiver<TypeParam> r;
  r.push(part(0, 10, 1, 1));
  // The changed `last` of 0 also makes this section a complete table, so the restart is followed
  // by a delivery at once, with marker 30 alone.
  r.push(part(0, 30, 1, 0));
  EXPECT_EQ(r.messages.errors(), (std::vector<std::string>{TypeParam::kLastSectionDiffers}));
  ASSERT_EQ(r.delivered.size(), 1u);
  EXPECT_EQ(r.delivered[0].markers, (std::vector<int>{30}));
}

TYPED_TEST(GatherVersioned, AfterADiscontinuityTheSameVersionIsDeliveredAgain) {
  Receiver<TypeParam> r;
  r.push(part(0, 10, 1, 0));
  r.skip_counter();
  r.push(part(0, 10, 1, 0));
  // The case decides at compile time which rule holds. Without a kRestartsOnDiscontinuity member
  // it counts as restarting, so the gap makes the decoder forget what it delivered.
  if constexpr (zdcases::restarts_on_discontinuity<TypeParam>()) {
    EXPECT_EQ(r.delivered.size(), 2u);
    EXPECT_FALSE(r.messages.contains(r.debug("ignoring already decoded section 0")));
  } else {
    EXPECT_EQ(r.delivered.size(), 1u);
    EXPECT_TRUE(r.messages.contains(r.debug("ignoring already decoded section 0")));
  }
}

TYPED_TEST(GatherVersioned, ADiscontinuityDropsThePartialTable) {
  Receiver<TypeParam> r;
  // Section 0 is sent twice with different markers, 10 before the gap and 13 after it, so the
  // delivered table tells which copy was kept.
  r.push(part(0, 10, 1, 2));
  r.skip_counter();
  r.push(part(1, 11, 1, 2));
  r.push(part(2, 12, 1, 2));
  r.push(part(0, 13, 1, 2));
  ASSERT_EQ(r.delivered.size(), 1u);
  if constexpr (zdcases::restarts_on_discontinuity<TypeParam>()) {
    EXPECT_EQ(r.delivered[0].markers, (std::vector<int>{13, 11, 12}));
    // No overwrite is reported because marker 10 had already gone with the dropped table when 13
    // arrived to fill section 0.
    EXPECT_FALSE(r.messages.contains(r.debug("overwrite section number 0")));
  } else {
    // Gathering went on across the error: complete at section 2, then the repeat is ignored.
    EXPECT_EQ(r.delivered[0].markers, (std::vector<int>{10, 11, 12}));
    EXPECT_TRUE(r.messages.contains(r.debug("ignoring already decoded section 0")));
  }
}

TYPED_TEST(GatherVersioned, ASectionArrivingTwiceIsOverwrittenByTheLaterCopy) {
  Receiver<TypeParam> r;
  r.push(part(0, 10));
  r.push(part(0, 12));
  EXPECT_TRUE(r.messages.contains(r.debug("overwrite section number 0")));
  // Section 1 comes last so that the table is still open when the second copy of section 0
  // arrives. After delivery that copy would be ignored as a repeat instead.
  r.push(part(1, 11));
  ASSERT_EQ(r.delivered.size(), 1u);
  EXPECT_EQ(r.delivered[0].markers, (std::vector<int>{12, 11}));
}

TYPED_TEST(GatherVersioned, ACurrentNextChangeAloneMakesTheVersionNew) {
  Receiver<TypeParam> r;
  r.push(part(0, 10, 1, 0));
  // Version, number and marker equal those of the first section, so only the flag can keep this
  // one from being ignored as already decoded.
  Section next = part(0, 10, 1, 0);
  next.current_next = false;
  r.push(next);
  ASSERT_EQ(r.delivered.size(), 2u);
  EXPECT_FALSE(r.delivered[1].current_next);
}

TYPED_TEST(GatherVersioned, ATableWithoutCallbackIsReleasedAndCountsAsDelivered) {
  Receiver<TypeParam> r(false);
  ASSERT_TRUE(r.attached());
  r.push(part(0, 10, 1, 0));
  r.push(part(0, 10, 1, 0));
  EXPECT_TRUE(r.delivered.empty());
  // The empty sink proves little without a callback. This message shows that the first table was
  // completed and its version remembered.
  EXPECT_TRUE(r.messages.contains(r.debug("ignoring already decoded section 0")));
}

// ---------------------------------------------------------------------------------------------
// Every table

template <class Case>
class GatherAttachment : public ::testing::Test {};
TYPED_TEST_SUITE(GatherAttachment, zdcases::AllCases);

TYPED_TEST(GatherAttachment, RejectsAForeignTableId) {
  using Case = TypeParam;
  Receiver<Case> r;
  Section s = part(0, 10, 1, 0);
  s.table_id = Case::kForeignTableId;
  // Demultiplexed cases now hold two decoders, the receiver's own and this one. Without the
  // second, no decoder would be found for the foreign table_id and the check under test would not
  // run.
  if constexpr (Case::kDemux) {
    // The demultiplexer routes by table_id: a decoder attached under a foreign one rejects it.
    ASSERT_TRUE(Case::attach(r.handle(), &r.delivered, true, Case::kForeignTableId));
  }
  r.push(s);
  char text[160];
  std::snprintf(text, sizeof text,
                "ravizeduz error (%s): invalid section (table_id == 0x%02x expected 0x%02x)",
                Case::kSpeaker, Case::kForeignTableId, Case::kTableId);
  // Comparing the whole list also proves that the rejected section causes no further error.
  EXPECT_EQ(r.messages.errors(), (std::vector<std::string>{text}));
  EXPECT_TRUE(r.delivered.empty());
  if constexpr (Case::kDemux) Case::detach(r.handle(), Case::kForeignTableId);
}

TYPED_TEST(GatherAttachment, DetachReleasesAPartialTable) {
  using Case = TypeParam;
  // Set up by hand instead of through Receiver, whose destructor would detach a second time after
  // the explicit detach below.
  zdtest::Messages messages;
  zdcases::Sink delivered;
  ASSERT_TRUE(Case::attach(messages.handle(), &delivered, true));
  zdtest::Packetizer packets{Case::kPid};
  zdtest::push_all(messages.handle(), packets.packetize(Case::section(part(0, 10))));
  Case::detach(messages.handle());
  // Holds for both kinds of table: a direct one clears its decoder, and a demultiplexed case
  // detaches the demultiplexer too once its last table is gone.
  EXPECT_EQ(messages.handle()->p_decoder, nullptr);
  // The RST, the splice information section and the TDT/TOT deliver each section at once; the
  // others hold a partial table.
  constexpr size_t expected = zdcases::completes_each_section<Case>() ? 1u : 0u;
  // Counted after the detach, so it also shows that a partial table is released without being
  // delivered.
  EXPECT_EQ(delivered.size(), expected);
}

// A direct table: the second attach is refused and the first decoder stays in place.
TYPED_TEST(GatherAttachment, AttachingTwiceKeepsTheFirstDecoder) {
  using Case = TypeParam;
  Receiver<Case> r;
  zdcases::Sink second;
  // Under the demultiplexer `p_decoder` is the demultiplexer itself and would not change either
  // way, so the refusal is checked by its message. A direct table is checked by the pointer.
  if constexpr (Case::kDemux) {
    EXPECT_FALSE(Case::attach(r.handle(), &second, true));
    EXPECT_EQ(r.messages.errors(),
              (std::vector<std::string>{Case::already(Case::kTableId, Case::kExtension)}));
  } else {
    sectab_decoder_t* first = r.handle()->p_decoder;
    EXPECT_FALSE(Case::attach(r.handle(), &second, true));
    EXPECT_EQ(r.handle()->p_decoder, first);
  }
  // A single-section table shows which sink is connected: one delivery in the first, none in the
  // second.
  r.push(part(0, 10, 1, 0));
  EXPECT_EQ(r.delivered.size(), 1u);
  EXPECT_TRUE(second.empty());
}

// ---------------------------------------------------------------------------------------------
// Tables under the demultiplexer

template <class Case>
class GatherDemux : public ::testing::Test {};
TYPED_TEST_SUITE(GatherDemux, zdcases::DemuxCases);

TYPED_TEST(GatherDemux, DetachingAMissingKeyReportsAndChangesNothing) {
  using Case = TypeParam;
  Receiver<Case> r;
  // Extension 7 has no decoder. The receiver's table remains, so the demultiplexer is kept and the
  // push below still delivers.
  Case::detach(r.handle(), Case::kTableId, 7);
  EXPECT_EQ(r.messages.errors(), (std::vector<std::string>{Case::no_such(Case::kTableId, 7)}));
  r.push(part(0, 10, 1, 0));
  EXPECT_EQ(r.delivered.size(), 1u);
}

TYPED_TEST(GatherDemux, EachKeyGathersItsOwnTable) {
  using Case = TypeParam;
  Receiver<Case> r;
  zdcases::Sink other;
  ASSERT_TRUE(Case::attach(r.handle(), &other, true, Case::kTableId, 2));
  Section a = part(0, 10);
  Section b = part(0, 20);
  b.extension = 2;
  // The order is 10, 20, 21, 11: the second key completes while the first is still open. Both use
  // the same version and section numbers, so shared state would mix the markers or report an
  // overwrite.
  r.push(a);
  r.push(b);
  Section b1 = part(1, 21);
  b1.extension = 2;
  r.push(b1);
  r.push(part(1, 11));
  ASSERT_EQ(r.delivered.size(), 1u);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(r.delivered[0].markers, (std::vector<int>{10, 11}));
  EXPECT_EQ(other[0].markers, (std::vector<int>{20, 21}));
  // The receiver's destructor covers only its own key, so the added one is detached here.
  Case::detach(r.handle(), Case::kTableId, 2);
}

// The demultiplexer's discontinuity flag is consumed by the first decoder that sees a section:
// only that one drops its partial table.
// Three-section tables, so that a restarted table is incomplete by every completion rule.
TYPED_TEST(GatherDemux, ADiscontinuityRestartsOnlyTheNextDecoder) {
  using Case = TypeParam;
  Receiver<Case> r;
  zdcases::Sink other;
  ASSERT_TRUE(Case::attach(r.handle(), &other, true, Case::kTableId, 2));
  auto b = [](uint8_t number, int marker) {
    Section s = part(number, marker, 1, 2);
    s.extension = 2;
    return s;
  };
  r.push(part(0, 10, 1, 2));
  r.push(b(0, 20));
  // The gap falls while both decoders hold their section 0, and the first decoder's section 1 is
  // the next to arrive.
  r.skip_counter();
  r.push(part(1, 11, 1, 2));  // restarts the first decoder's table from section 1
  r.push(b(1, 21));           // the other decoder goes on
  r.push(b(2, 22));
  r.push(part(2, 12, 1, 2));
  // A restarted first decoder holds sections 1 and 2 but has lost section 0, so nothing is
  // delivered. One that gathers across the gap completes with 10, 11, 12.
  if constexpr (zdcases::restarts_on_discontinuity<Case>()) {
    EXPECT_TRUE(r.delivered.empty());
  } else {
    ASSERT_EQ(r.delivered.size(), 1u);
    EXPECT_EQ(r.delivered[0].markers, (std::vector<int>{10, 11, 12}));
  }
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].markers, (std::vector<int>{20, 21, 22}));
  Case::detach(r.handle(), Case::kTableId, 2);
}

TYPED_TEST(GatherDemux, DetachingTheDemultiplexerDetachesEveryTable) {
  using Case = TypeParam;
  zdtest::Messages messages;
  zdcases::Sink sink;
  ASSERT_TRUE(Case::attach(messages.handle(), &sink, true, Case::kTableId, 1));
  ASSERT_TRUE(Case::attach(messages.handle(), &sink, true, Case::kTableId, 2));
  zdtest::Packetizer packets{Case::kPid};
  zdtest::push_all(messages.handle(), packets.packetize(Case::section(part(0, 10))));
  // No table is detached one by one beforehand. The demultiplexer has to take both decoders with
  // it, without reporting an error.
  sectab_DetachDemux(messages.handle());
  EXPECT_EQ(messages.handle()->p_decoder, nullptr);
  EXPECT_TRUE(messages.errors().empty());
}

}  // namespace
