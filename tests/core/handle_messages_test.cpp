// The library handle and its messages: level filter, formatting, the callback, deletion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/support.h"

namespace {

using zdtest::Messages;

// One error and one debug message, each through the library's own paths (a packet that is not
// a TS packet, a section header that passes its check) and through sectab_message directly.
void emit_one_of_each(sectab_t* h) {
  sectab_message(h, SECTAB_MSG_ERROR, "ravizeduz error (%s): lost %d", "test", 3);
  sectab_message(h, SECTAB_MSG_DEBUG, "ravizeduz debug (%s): seen %d", "test", 4);

  // A null section callback is enough here, because the packet pushed below is refused before it
  // can complete a section.
  h->p_decoder = static_cast<sectab_decoder_t*>(
      sectab_decoder_new(nullptr, 1024, true, sizeof(sectab_decoder_t)));
  zdtest::Packet bad{};
  // With 0xFF in place of the sync byte 0x47 the push reports that this is not a TS packet.
  bad.fill(0xFF);
  sectab_packet_push(h, bad.data());
  // The decoder is released and unhooked before the handle goes, since deleting a handle that
  // still has a decoder is itself reported.
  sectab_decoder_delete(h->p_decoder);
  h->p_decoder = nullptr;

  sectab_psi_section_t* s = sectab_NewPSISection(1024);
  s->i_table_id = 0x42;
  // The table_id and the syntax indicator match what the check asks for, so it emits its debug
  // line and no error. The members left unset appear as the zeros in that line.
  s->b_syntax_indicator = true;
  sectab_CheckPSISection(h, s, 0x42, "SDT decoder");
  sectab_DeletePSISections(s);
}

// The texts are compared as whole vectors, so their order must follow the calls in
// emit_one_of_each.
const std::vector<std::string> kErrors = {
    "ravizeduz error (test): lost 3",
    "ravizeduz error (PSI decoder): not a TS packet",
};
const std::vector<std::string> kBoth = {
    "ravizeduz error (test): lost 3",
    "ravizeduz debug (test): seen 4",
    "ravizeduz error (PSI decoder): not a TS packet",
    "ravizeduz debug (SDT decoder): Table version  0, i_extension     0, section   0 up to   0, "
    "current 0",
};

struct LevelRow {
  int level;
  std::vector<std::string> delivered;
};

TEST(CoreMessages, HandleLevelFiltersWhatReachesTheCallback) {
  // A message passes when its level is not above the handle's. Level 1 lies between the two kinds
  // and still delivers errors alone; -7 and 9 show that values further out act like -1 and 2.
  const LevelRow rows[] = {
      {-1, {}}, {-7, {}}, {0, kErrors}, {1, kErrors}, {2, kBoth}, {9, kBoth},
  };
  for (const LevelRow& row : rows) {
    SCOPED_TRACE("level " + std::to_string(row.level));
    Messages m(row.level);
    emit_one_of_each(m.handle());
    EXPECT_EQ(m.texts(), row.delivered);
  }
}

TEST(CoreMessages, LevelAndFormattedTextReachTheCallback) {
  Messages m;
  sectab_message(m.handle(), SECTAB_MSG_DEBUG, "ravizeduz debug (%s): [%2d] [%5d] [%02x] [%1d]",
                 "misc PSI", 7, 42, 0x0A, 1);
  ASSERT_EQ(m.all().size(), 1u);
  EXPECT_EQ(m.all()[0].first, SECTAB_MSG_DEBUG);
  // The widths are visible in the result: %2d pads 7 to two places, %5d pads 42 to five, and %02x
  // writes 0x0A as 0a.
  EXPECT_EQ(m.all()[0].second, "ravizeduz debug (misc PSI): [ 7] [   42] [0a] [1]");
}

TEST(CoreMessages, LongTextIsDeliveredWhole) {
  Messages m;
  // A formatter with a shorter fixed buffer would cut this text, and the comparison below would
  // fail.
  const std::string body(5000, 'x');
  sectab_message(m.handle(), SECTAB_MSG_ERROR, "ravizeduz error (%s): %s", "PSI decoder",
                 body.c_str());
  ASSERT_EQ(m.texts().size(), 1u);
  EXPECT_EQ(m.texts()[0], "ravizeduz error (PSI decoder): " + body);
}

TEST(CoreMessages, CallbackAndLevelAreReadAtEachMessage) {
  Messages m(SECTAB_MSG_ERROR);
  sectab_t* h = m.handle();
  // Kept so that the callback the Messages object installed can be put back after the null step.
  const sectab_message_cb callback = h->pf_message;

  sectab_message(h, SECTAB_MSG_DEBUG, "ravizeduz debug (%s): one", "x");
  h->i_msg_level = SECTAB_MSG_DEBUG;
  sectab_message(h, SECTAB_MSG_DEBUG, "ravizeduz debug (%s): two", "x");
  h->pf_message = nullptr;  // formatted, then dropped
  sectab_message(h, SECTAB_MSG_ERROR, "ravizeduz error (%s): three", "x");
  h->pf_message = callback;
  h->i_msg_level = SECTAB_MSG_NONE;
  sectab_message(h, SECTAB_MSG_ERROR, "ravizeduz error (%s): four", "x");

  // Of four messages one arrives: the first is above the level, the third has no callback, and the
  // fourth meets a handle that is set to deliver nothing.
  EXPECT_EQ(m.texts(), std::vector<std::string>{"ravizeduz debug (x): two"});
}

TEST(CoreHandle, NewHandleIsEmpty) {
  sectab_t* h = sectab_new(nullptr, SECTAB_MSG_DEBUG);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->p_decoder, nullptr);
  EXPECT_EQ(h->pf_message, nullptr);
  EXPECT_EQ(h->i_msg_level, SECTAB_MSG_DEBUG);
  EXPECT_EQ(h->p_user_data, nullptr);
  EXPECT_FALSE(sectab_decoder_present(h));
  sectab_delete(h);
  sectab_delete(nullptr);  // accepted, does nothing
}

TEST(CoreHandle, DeleteWithADecoderAttachedReportsAndStillReleasesTheHandle) {
  // There is no callback and the level is NONE, yet the report below is expected: it goes to
  // stderr, not through the message callback.
  sectab_t* h = sectab_new(nullptr, SECTAB_MSG_NONE);
  auto* d = static_cast<sectab_decoder_t*>(
      sectab_decoder_new(nullptr, 1024, true, sizeof(sectab_decoder_t)));
  h->p_decoder = d;
  testing::internal::CaptureStderr();
  sectab_delete(h);  // the handle is gone; the decoder is not released with it
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("p_sectab->p_decoder == NULL"), std::string::npos) << report;
  EXPECT_NE(report.find("sectab"), std::string::npos);
  // The decoder outlives the handle and still belongs to the test, so it is released here, through
  // d and not through h.
  sectab_decoder_delete(d);
}

}  // namespace
