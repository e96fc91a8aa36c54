// The decoder base: creation, the sorted list of gathered sections, completeness, reset and
// release.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

// A table decoder record as the tables lay theirs out: the base fields, then its own.
struct TableDecoder {
  // Must stay first: the tests cast pointers between this record and sectab_decoder_t, which works
  // only while both begin with the same fields.
  SECTAB_DECODER_COMMON
  uint32_t i_own[8];
};
// Stops the build if the shared fields drift apart, since the casts would then read the wrong
// members.
static_assert(offsetof(TableDecoder, i_need) == offsetof(sectab_decoder_t, i_need));

// Only its address matters to these tests. It still releases the section, because a gather
// function owns what it is handed.
void never_called(sectab_t*, sectab_psi_section_t* s) { sectab_DeletePSISections(s); }

// A section numbered `number`, marked with `mark` (in i_version) to tell copies apart.
sectab_psi_section_t* numbered(uint8_t number, uint8_t mark = 0) {
  // Only the number and the mark are used, so a small buffer will do. The caller owns the section
  // until it is added to a decoder.
  sectab_psi_section_t* s = sectab_NewPSISection(16);
  s->i_number = number;
  s->i_version = mark;
  return s;
}

// Follows the p_next links, so the result shows the order of the chain as well as its content.
std::vector<int> numbers_of(const sectab_decoder_t* d) {
  std::vector<int> out;
  for (auto* s = d->p_sections; s != nullptr; s = s->p_next) out.push_back(s->i_number);
  return out;
}

// A decoder whose lifetime the test owns.
struct OwnedDecoder {
  // C functions are given d.d, while fields are reached through the arrow. Sections added to the
  // decoder go with it in the destructor, so tests do not release them.
  sectab_decoder_t* d = static_cast<sectab_decoder_t*>(
      sectab_decoder_new(&never_called, 1024, false, sizeof(sectab_decoder_t)));
  ~OwnedDecoder() { sectab_decoder_delete(d); }
  sectab_decoder_t* operator->() const { return d; }
};

TEST(CoreDecoderBase, NewSetsTheBaseFieldsAndZeroesTheTableFields) {
  // Both values are tried, so a flag that was fixed instead of stored would show.
  for (bool discontinuity : {true, false}) {
    auto* d = static_cast<TableDecoder*>(
        sectab_decoder_new(&never_called, 4096, discontinuity, sizeof(TableDecoder)));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::memcmp(d->i_magic, "psi", 3), 0);
    EXPECT_FALSE(d->b_complete_header);
    EXPECT_EQ(d->b_discontinuity, discontinuity);
    EXPECT_FALSE(d->b_current_valid);
    // Continuity counters in a transport stream have four bits, 0 to 15, so 0xFF cannot equal a
    // received one and can mean that none has been seen.
    EXPECT_EQ(d->i_continuity_counter, 0xFF);
    EXPECT_EQ(d->i_last_section_number, 0);
    EXPECT_EQ(d->p_current_section, nullptr);
    EXPECT_EQ(d->p_sections, nullptr);
    EXPECT_EQ(d->pf_gather, &never_called);
    EXPECT_EQ(d->i_section_max_size, 4096);
    EXPECT_EQ(d->i_need, 0);
    // The record is larger than the base, and the part behind the base fields has to arrive zeroed
    // for the table to rely on it.
    for (uint32_t v : d->i_own) EXPECT_EQ(v, 0u);
    sectab_decoder_delete(reinterpret_cast<sectab_decoder_t*>(d));
  }
}

TEST(CoreDecoderBase, NewBelowTheBaseSizeReportsAndReturnsNull) {
  // One byte short and nothing at all: in both cases the base fields would not fit. The report
  // quotes the condition that failed.
  for (size_t size : {sizeof(sectab_decoder_t) - 1, size_t{0}}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(sectab_decoder_new(&never_called, 1024, true, size), nullptr) << size;
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("psi_size >= sizeof(sectab_decoder_t)"), std::string::npos) << report;
    EXPECT_NE(report.find("sectab"), std::string::npos);
  }
}

TEST(CoreDecoderBase, AddKeepsTheSectionsSortedAndReplacesARepeatedNumber) {
  struct Row {
    std::vector<int> added;
    std::vector<bool> replaced;  // what each add returned
    std::vector<int> chain;
  };
  // In {1, 0, 0, 1} the 0 goes in front of the 1, then the second 0 and the second 1 each replace
  // their namesake. That gives false, false, true, true and the chain 0, 1.
  const Row rows[] = {
      {{2, 0, 1}, {false, false, false}, {0, 1, 2}},
      {{0, 1, 1}, {false, false, true}, {0, 1}},
      {{5, 3, 4, 0, 9}, {false, false, false, false, false}, {0, 3, 4, 5, 9}},
      {{7, 7, 7}, {false, true, true}, {7}},
      {{1, 0, 0, 1}, {false, false, true, true}, {0, 1}},
  };
  for (const Row& row : rows) {
    // A new decoder for each row, so sections from one row cannot turn the next row's adds into
    // replacements.
    OwnedDecoder d;
    std::vector<bool> replaced;
    uint8_t mark = 0;
    for (int n : row.added)
      replaced.push_back(
          sectab_decoder_psi_section_add(d.d, numbered(static_cast<uint8_t>(n), ++mark)));
    EXPECT_EQ(replaced, row.replaced);
    EXPECT_EQ(numbers_of(d.d), row.chain);
  }
}

TEST(CoreDecoderBase, ReplacementKeepsTheNewSectionInPlace) {
  OwnedDecoder d;
  sectab_decoder_psi_section_add(d.d, numbered(0));
  sectab_decoder_psi_section_add(d.d, numbered(1, 1));
  sectab_decoder_psi_section_add(d.d, numbered(2));
  // Has the number of the middle section, so both the link into it and the link out of it must be
  // redone. Comparing the pointer afterwards proves that this object, not the older one, is in the
  // chain.
  sectab_psi_section_t* newer = numbered(1, 2);
  EXPECT_TRUE(sectab_decoder_psi_section_add(d.d, newer));  // the older one is released
  ASSERT_EQ(numbers_of(d.d), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(d->p_sections->p_next, newer);
  EXPECT_EQ(newer->i_version, 2);
}

TEST(CoreDecoderBase, CompleteWhenEverySectionUpToTheLastIsPresent) {
  struct Row {
    uint8_t last;
    std::vector<int> present;
    bool complete;
  };
  // Section numbers have eight bits, so 256 sections, 0 to 255, are the most a table can have.
  // This is where a counter of the same width would wrap.
  std::vector<int> all256;
  for (int i = 0; i < 256; ++i) all256.push_back(i);
  // Completeness needs an unbroken run from 0: {0, 2} has a gap at 1, {1, 2} lacks the start, and
  // an empty list is incomplete even when the last number is 0.
  const Row rows[] = {
      {2, {0, 1}, false},    {2, {0, 1, 2}, true},    {2, {0, 2}, false},
      {2, {1, 2}, false},    {0, {0}, true},          {0, {}, false},
      {0, {1}, false},       {1, {0, 1, 2, 3}, true},  // sections after the last do not matter
      {3, {0, 1, 3}, false}, {255, all256, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("last " + std::to_string(row.last) + ", " + std::to_string(row.present.size()) +
                 " present");
    OwnedDecoder d;
    d->i_last_section_number = row.last;
    for (int n : row.present)
      sectab_decoder_psi_section_add(d.d, numbered(static_cast<uint8_t>(n)));
    // Capturing starts after the adds, so the check for silence covers the completeness call
    // alone.
    testing::internal::CaptureStderr();
    EXPECT_EQ(sectab_decoder_psi_sections_completed(d.d), row.complete);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // "prev_nr < 256" holds
  }
}

TEST(CoreDecoderBase, ResetReleasesTheSectionsAndForceClearsTheCurrentTable) {
  for (bool force : {false, true}) {
    OwnedDecoder d;
    sectab_decoder_psi_section_add(d.d, numbered(0));
    sectab_decoder_psi_section_add(d.d, numbered(1));
    sectab_psi_section_t* in_progress = sectab_NewPSISection(1024);
    // Set by hand to resemble a decoder stopped in the middle of a section, with a table already
    // delivered.
    d->p_current_section = in_progress;
    d->b_current_valid = true;
    d->b_discontinuity = true;
    d->i_continuity_counter = 7;
    sectab_decoder_reset(d.d, force);
    EXPECT_EQ(d->p_sections, nullptr);
    // The only field here that depends on force: a plain reset keeps the current table valid, a
    // forced one does not.
    EXPECT_EQ(d->b_current_valid, !force);
    EXPECT_EQ(d->p_current_section, in_progress);  // released later with the decoder
    EXPECT_TRUE(d->b_discontinuity);
    // The counter survives both kinds of reset, so the next packet can still be compared with the
    // last one.
    EXPECT_EQ(d->i_continuity_counter, 7);
  }
}

TEST(CoreDecoderBase, DeleteReleasesTheGatheredSectionsAndTheOneInProgress) {
  auto* d = static_cast<TableDecoder*>(
      sectab_decoder_new(&never_called, 1024, true, sizeof(TableDecoder)));
  // The decoder is deleted through the base pointer although the record is larger, just as the
  // library sees a table's decoder.
  auto* base = reinterpret_cast<sectab_decoder_t*>(d);
  sectab_decoder_psi_section_add(base, numbered(0));
  sectab_decoder_psi_section_add(base, numbered(3));
  // This section is not in the p_sections list, so the delete has to release it separately.
  base->p_current_section = sectab_NewPSISection(1024);
  EXPECT_EQ(numbers_of(base), (std::vector<int>{0, 3}));
  sectab_decoder_delete(base);  // the leak checker confirms everything went
}

TEST(CoreDecoderBase, PresentOnlyWithAHandleThatHasADecoder) {
  sectab_t* h = sectab_new(nullptr, SECTAB_MSG_NONE);
  EXPECT_FALSE(sectab_decoder_present(nullptr));
  EXPECT_FALSE(sectab_decoder_present(h));
  OwnedDecoder d;
  h->p_decoder = d.d;
  EXPECT_TRUE(sectab_decoder_present(h));
  // The decoder belongs to OwnedDecoder, which releases it at the end of the test, so it is taken
  // off the handle before the handle is deleted.
  h->p_decoder = nullptr;
  sectab_delete(h);
}

TEST(CoreDecoderBase, BrokenPreconditionsReportAndTouchNothing) {
  OwnedDecoder d;
  sectab_decoder_psi_section_add(d.d, numbered(0));

  testing::internal::CaptureStderr();
  // A section handed over is released even when it cannot be stored.
  EXPECT_FALSE(sectab_decoder_psi_section_add(nullptr, numbered(4)));
  EXPECT_FALSE(sectab_decoder_psi_section_add(d.d, nullptr));
  // An added section must stand alone. With p_next already set, storing it would bring a second
  // section into the list unsorted, so the add is refused.
  sectab_psi_section_t* chained = numbered(1);
  chained->p_next = numbered(2);
  EXPECT_FALSE(sectab_decoder_psi_section_add(d.d, chained));
  EXPECT_FALSE(sectab_decoder_psi_sections_completed(nullptr));
  sectab_decoder_reset(nullptr, true);
  sectab_decoder_delete(nullptr);
  const std::string report = testing::internal::GetCapturedStderr();

  for (const char* expression : {"p_decoder", "p_section", "p_section->p_next == NULL"})
    EXPECT_NE(report.find(expression), std::string::npos) << expression << "\n" << report;
  // Section 0 was added before the bad calls and must be the only one left after them.
  EXPECT_EQ(numbers_of(d.d), std::vector<int>{0});
}

}  // namespace
