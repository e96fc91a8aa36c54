// The TR 101 290 measuring core: each indicator on streams built here, at its threshold and just
// past it. Timed indicators are fed with exact arrival times (binary fractions of a second), so
// that "at the threshold" is exact; the PCR clock has its own test.
#include "tr101290.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "support/support.h"

namespace {

using zddump::Indicator;
using zddump::Tr101290;
using zddump::Tr101290Options;
using zdtest::Bytes;
using zdtest::Packet;

constexpr uint16_t kPmtPid = 0x0100;
constexpr uint16_t kVideoPid = 0x0101;
constexpr double kJustPast = 1.0 / 1024;  // exact in binary

Bytes pat_section(uint8_t table_id = 0x00, bool corrupt = false) {
  zdtest::SectionSpec s;
  s.table_id = table_id;
  s.extension = 1;
  s.payload = {0x00, 0x01, 0xE1, 0x00};  // program 1 -> PMT PID 0x0100
  s.corrupt_crc = corrupt;
  return zdtest::build_section(s);
}

Bytes pmt_section() {
  zdtest::SectionSpec s;
  s.table_id = 0x02;
  s.extension = 1;
  // PCR_PID 0x0101, no program descriptors, one H.264 stream on PID 0x0101.
  s.payload = {0xE1, 0x01, 0xF0, 0x00, 0x1B, 0xE1, 0x01, 0xF0, 0x00};
  return zdtest::build_section(s);
}

Bytes cat_section(uint8_t table_id = 0x01) {
  zdtest::SectionSpec s;
  s.table_id = table_id;
  s.extension = 0xFFFF;
  return zdtest::build_section(s);
}

struct EsPacket {
  std::optional<uint64_t> pcr;  // 27 MHz ticks
  bool pts = false;             // a PES header with a PTS starts here
  bool discontinuity = false;
  bool scrambled = false;
  bool payload = true;
};

// Feeds a core packet by packet, each PID with its own continuity counter.
class Feed {
 public:
  explicit Feed(const Tr101290Options& options = {}) : tr(options) {}

  void packet(const Packet& p, std::optional<double> at) { tr.push(p.data(), index_++, at); }
  void section(uint16_t pid, const Bytes& s, std::optional<double> at) {
    zdtest::Packetizer& p = packetizers_[pid];
    p.pid = pid;
    for (const Packet& packet : p.packetize(s)) this->packet(packet, at);
  }
  // The PAT and the PMT, as a multiplexer repeats them.
  void psi(std::optional<double> at) {
    section(0x0000, pat_section(), at);
    section(kPmtPid, pmt_section(), at);
  }
  void es(uint16_t pid, const EsPacket& e, std::optional<double> at) {
    Packet p;
    p.fill(0xFF);
    uint8_t& cc = es_cc_[pid];
    p[0] = 0x47;
    p[1] = static_cast<uint8_t>((e.pts ? 0x40 : 0x00) | (pid >> 8));
    p[2] = static_cast<uint8_t>(pid);
    const bool adaptation = e.pcr || e.discontinuity || !e.payload;
    p[3] = static_cast<uint8_t>((e.scrambled ? 0x80 : 0x00) | (adaptation ? 0x20 : 0x00) |
                                (e.payload ? 0x10 : 0x00) | (cc & 0x0F));
    size_t at_byte = 4;
    if (adaptation) {
      p[4] = e.payload ? 7 : 183;
      p[5] = static_cast<uint8_t>((e.discontinuity ? 0x80 : 0x00) | (e.pcr ? 0x10 : 0x00));
      if (e.pcr) {
        const uint64_t base = *e.pcr / 300, ext = *e.pcr % 300;
        p[6] = static_cast<uint8_t>(base >> 25);
        p[7] = static_cast<uint8_t>(base >> 17);
        p[8] = static_cast<uint8_t>(base >> 9);
        p[9] = static_cast<uint8_t>(base >> 1);
        p[10] = static_cast<uint8_t>((base & 1) << 7 | 0x7E | ext >> 8);
        p[11] = static_cast<uint8_t>(ext);
      }
      at_byte = 12;
    }
    if (e.payload && e.pts) {
      const Bytes pes = {0x00, 0x00, 0x01, 0xE0, 0x00, 0x00, 0x80,
                         0x80, 0x05, 0x21, 0x00, 0x01, 0x00, 0x01};
      std::copy(pes.begin(), pes.end(), p.begin() + static_cast<long>(at_byte));
    }
    if (e.payload) cc = static_cast<uint8_t>((cc + 1) & 0x0F);
    packet(p, at);
  }
  uint64_t count(Indicator i) const { return tr.count(i).count; }

  Tr101290 tr;

 private:
  uint64_t index_ = 0;
  std::map<uint16_t, zdtest::Packetizer> packetizers_;
  std::map<uint16_t, uint8_t> es_cc_;
};

Packet null_packet(uint8_t sync = 0x47) {
  Packet p;
  p.fill(0xFF);
  p[0] = sync;
  p[1] = 0x1F;
  p[2] = 0xFF;
  p[3] = 0x10;
  return p;
}

TEST(Tr101290, SyncByteErrorsAndLossWithHysteresis) {
  Feed f;
  f.packet(null_packet(), 0.0);
  f.packet(null_packet(0x46), 0.0);  // one bad sync byte: an error, sync kept
  f.packet(null_packet(), 0.0);
  EXPECT_EQ(f.count(Indicator::sync_byte_error), 1u);
  EXPECT_EQ(f.count(Indicator::ts_sync_loss), 0u);
  f.packet(null_packet(0x00), 0.0);
  f.packet(null_packet(0x00), 0.0);  // two in a row: sync lost
  EXPECT_EQ(f.count(Indicator::sync_byte_error), 3u);
  EXPECT_EQ(f.count(Indicator::ts_sync_loss), 1u);
  EXPECT_EQ(f.tr.count(Indicator::ts_sync_loss).first.packet, 4u);
  // Four good ones do not regain sync: two more bad ones are no new loss.
  for (int i = 0; i < 4; ++i) f.packet(null_packet(), 0.0);
  f.packet(null_packet(0x00), 0.0);
  f.packet(null_packet(0x00), 0.0);
  EXPECT_EQ(f.count(Indicator::ts_sync_loss), 1u);
  // Five do.
  for (int i = 0; i < 5; ++i) f.packet(null_packet(), 0.0);
  f.packet(null_packet(0x00), 0.0);
  f.packet(null_packet(0x00), 0.0);
  EXPECT_EQ(f.count(Indicator::ts_sync_loss), 2u);
  EXPECT_TRUE(f.tr.first_priority_fired());
}

struct GapCase {
  double gap;
  uint64_t errors;
};

class PatGap : public testing::TestWithParam<GapCase> {};
TEST_P(PatGap, FiresPastHalfASecond) {
  Feed f;
  f.section(0x0000, pat_section(), 0.0);
  f.packet(null_packet(), GetParam().gap);
  f.section(0x0000, pat_section(), GetParam().gap);
  EXPECT_EQ(f.count(Indicator::pat_error), GetParam().errors);
  if (GetParam().errors) {
    EXPECT_EQ(f.tr.count(Indicator::pat_error).first.pid, 0u);
    EXPECT_EQ(f.tr.count(Indicator::pat_error).first.packet, 1u);
    EXPECT_DOUBLE_EQ(*f.tr.count(Indicator::pat_error).first.time, GetParam().gap);
  }
}
INSTANTIATE_TEST_SUITE_P(Tr101290, PatGap,
                         testing::Values(GapCase{0.5, 0}, GapCase{0.5 + kJustPast, 1}));

TEST(Tr101290, PatOnAnotherTableIdOrScrambledIsAnError) {
  Feed f;
  f.section(0x0000, pat_section(0x02), 0.0);
  EXPECT_EQ(f.count(Indicator::pat_error), 1u);
  Packet scrambled = zdtest::Packetizer{}.packetize(pat_section())[0];
  scrambled[3] = static_cast<uint8_t>(scrambled[3] | 0x80);
  f.packet(scrambled, 0.0);
  EXPECT_EQ(f.count(Indicator::pat_error), 2u);
  EXPECT_TRUE(f.tr.first_priority_fired());
}

TEST(Tr101290, ContinuityCounter) {
  struct Case {
    std::vector<uint8_t> counters;  // 0x80: a packet without payload; 0x40: discontinuity flag
    uint64_t errors;
  };
  const std::vector<Case> cases = {
      {{0, 1, 2, 3}, 0},     // in order
      {{14, 15, 0, 1}, 0},   // wrapping
      {{0, 1, 1, 2}, 0},     // one repetition
      {{0, 1, 1, 1, 2}, 1},  // a second repetition
      {{0, 1, 3, 4}, 1},     // a lost packet
      {{0, 1, 0x81, 2}, 0},  // no payload: the counter stays
      {{0, 1, 0x82, 2}, 1},  // no payload with an advanced counter
      {{0, 1, 0x47, 8}, 0},  // a jump the discontinuity_indicator announces
  };
  for (const Case& c : cases) {
    Tr101290 tr;
    uint64_t index = 0;
    for (uint8_t v : c.counters) {
      Packet p = null_packet();
      p[1] = 0x02;  // PID 0x0200
      p[2] = 0x00;
      const bool payload = (v & 0x80) == 0;
      const bool discontinuity = (v & 0x40) != 0;
      p[3] = static_cast<uint8_t>((payload ? 0x10 : 0x00) | (v & 0x0F));
      if (!payload || discontinuity) {
        p[3] = static_cast<uint8_t>(p[3] | 0x20);
        p[4] = payload ? 1 : 183;
        p[5] = discontinuity ? 0x80 : 0x00;
      }
      tr.push(p.data(), index++, 0.0);
    }
    EXPECT_EQ(tr.count(Indicator::continuity_count_error).count, c.errors)
        << testing::PrintToString(c.counters);
    if (c.errors) {
      EXPECT_EQ(tr.count(Indicator::continuity_count_error).first.pid, 0x200u);
    }
  }
}

class PmtGap : public testing::TestWithParam<GapCase> {};
TEST_P(PmtGap, FiresPastHalfASecond) {
  Feed f;
  f.psi(0.0);
  // The PAT keeps coming; the PMT only at the end of the gap.
  for (double t = 0.25; t <= GetParam().gap; t += 0.25) f.section(0x0000, pat_section(), t);
  f.packet(null_packet(), GetParam().gap);
  f.section(kPmtPid, pmt_section(), GetParam().gap);
  EXPECT_EQ(f.count(Indicator::pat_error), 0u);
  EXPECT_EQ(f.count(Indicator::pmt_error), GetParam().errors);
  if (GetParam().errors) {
    EXPECT_EQ(f.tr.count(Indicator::pmt_error).first.pid, kPmtPid);
  }
}
INSTANTIATE_TEST_SUITE_P(Tr101290, PmtGap,
                         testing::Values(GapCase{0.5, 0}, GapCase{0.5 + kJustPast, 1}));

TEST(Tr101290, ScrambledPmtIsAnError) {
  Feed f;
  f.psi(0.0);
  Packet p = zdtest::Packetizer{kPmtPid, 1}.packetize(pmt_section())[0];
  p[3] = static_cast<uint8_t>(p[3] | 0xC0);
  f.packet(p, 0.0);
  EXPECT_EQ(f.count(Indicator::pmt_error), 1u);
}

struct PidCase {
  double timeout;
  double silence;
  uint64_t errors;
};
class PidSilence : public testing::TestWithParam<PidCase> {};
TEST_P(PidSilence, FiresPastTheUserTimeout) {
  Tr101290Options options;
  options.pid_timeout = GetParam().timeout;
  Feed f(options);
  f.psi(0.0);
  f.es(kVideoPid, {}, 0.0);
  for (double t = 0.25; t <= GetParam().silence; t += 0.25) f.psi(t);
  f.packet(null_packet(), GetParam().silence);
  f.es(kVideoPid, {}, GetParam().silence);
  EXPECT_EQ(f.count(Indicator::pid_error), GetParam().errors);
  EXPECT_EQ(f.count(Indicator::pmt_error), 0u);
  if (GetParam().errors) {
    EXPECT_EQ(f.tr.count(Indicator::pid_error).first.pid, kVideoPid);
  }
}
INSTANTIATE_TEST_SUITE_P(Tr101290, PidSilence,
                         testing::Values(PidCase{5.0, 5.0, 0}, PidCase{5.0, 5.0 + kJustPast, 1},
                                         PidCase{1.0, 1.0, 0}, PidCase{1.0, 1.0 + kJustPast, 1}));

TEST(Tr101290, TransportErrorIsCountedOnItsPid) {
  Feed f;
  Packet p = null_packet();
  p[1] = 0x80 | 0x03;  // transport_error_indicator, PID 0x0300
  p[2] = 0x00;
  f.packet(null_packet(), 0.0);
  EXPECT_EQ(f.count(Indicator::transport_error), 0u);
  f.packet(p, 0.0);
  EXPECT_EQ(f.count(Indicator::transport_error), 1u);
  EXPECT_EQ(f.tr.count(Indicator::transport_error).first.pid, 0x300u);
  EXPECT_FALSE(f.tr.first_priority_fired());
}

TEST(Tr101290, CrcErrorsOfEveryTableThatHasOne) {
  Feed f;
  f.section(0x0000, pat_section(), 0.0);
  EXPECT_EQ(f.count(Indicator::crc_error), 0u);
  f.section(0x0000, pat_section(0x00, true), 0.0);
  EXPECT_EQ(f.count(Indicator::crc_error), 1u);
  // An SDT on the DVB SI PID 0x0011, and the PMT the PAT announces.
  zdtest::SectionSpec sdt;
  sdt.table_id = 0x42;
  sdt.payload = {0x00, 0x01, 0xFF};
  sdt.corrupt_crc = true;
  f.section(0x0011, zdtest::build_section(sdt), 0.0);
  zdtest::SectionSpec pmt;
  pmt.table_id = 0x02;
  pmt.extension = 1;
  pmt.payload = {0xE1, 0x01, 0xF0, 0x00};
  pmt.corrupt_crc = true;
  f.section(kPmtPid, zdtest::build_section(pmt), 0.0);
  const zddump::IndicatorCount& c = f.tr.count(Indicator::crc_error);
  EXPECT_EQ(c.count, 3u);
  EXPECT_TRUE(c.pids[0x0000] && c.pids[0x0011] && c.pids[kPmtPid]);
  EXPECT_EQ(c.last.pid, kPmtPid);
}

TEST(Tr101290, PcrRepetitionAndDiscontinuity) {
  struct Case {
    uint64_t delta;  // ticks of 27 MHz between two PCRs
    bool flagged;    // the second with discontinuity_indicator
    uint64_t repetition, discontinuity;
  };
  const uint64_t ms = 27'000;
  const std::vector<Case> cases = {
      {40 * ms, false, 0, 0},      {40 * ms + 1, false, 1, 0}, {100 * ms, false, 1, 0},
      {100 * ms + 1, false, 1, 1}, {500 * ms, true, 0, 0},
  };
  for (const Case& c : cases) {
    Feed f;
    f.psi(0.0);
    const uint64_t start = 1'000'000'000;
    f.es(kVideoPid, {.pcr = start}, 0.0);
    f.es(kVideoPid, {.pcr = start + c.delta, .pts = false, .discontinuity = c.flagged}, 0.0);
    EXPECT_EQ(f.count(Indicator::pcr_repetition_error), c.repetition) << c.delta;
    EXPECT_EQ(f.count(Indicator::pcr_discontinuity_indicator_error), c.discontinuity) << c.delta;
  }
  // A step back without the flag.
  Feed f;
  f.psi(0.0);
  f.es(kVideoPid, {.pcr = 1'000'000'000}, 0.0);
  f.es(kVideoPid, {.pcr = 999'000'000}, 0.0);
  EXPECT_EQ(f.count(Indicator::pcr_discontinuity_indicator_error), 1u);
  EXPECT_EQ(f.tr.count(Indicator::pcr_discontinuity_indicator_error).first.pid, kVideoPid);
}

class PtsGap : public testing::TestWithParam<GapCase> {};
TEST_P(PtsGap, FiresPast700Milliseconds) {
  Feed f;
  f.psi(0.0);
  f.es(kVideoPid, {.pcr = std::nullopt, .pts = true}, 0.0);
  for (double t = 0.125; t < GetParam().gap; t += 0.125) {
    f.psi(t);
    f.es(kVideoPid, {}, t);  // payload without a PES start
  }
  f.packet(null_packet(), GetParam().gap);
  f.es(kVideoPid, {.pcr = std::nullopt, .pts = true}, GetParam().gap);
  EXPECT_EQ(f.count(Indicator::pts_error), GetParam().errors);
  if (GetParam().errors) {
    EXPECT_EQ(f.tr.count(Indicator::pts_error).first.pid, kVideoPid);
  }
}
INSTANTIATE_TEST_SUITE_P(Tr101290, PtsGap,
                         testing::Values(GapCase{0.7, 0}, GapCase{0.7 + kJustPast, 1}));

TEST(Tr101290, CatError) {
  {
    Feed f;  // a scrambled packet and no CAT
    f.es(0x0300, {.pcr = std::nullopt, .pts = false, .discontinuity = false, .scrambled = true},
         0.0);
    EXPECT_EQ(f.count(Indicator::cat_error), 1u);
    EXPECT_EQ(f.tr.count(Indicator::cat_error).first.pid, 0x300u);
  }
  {
    Feed f;  // the CAT first
    f.section(0x0001, cat_section(), 0.0);
    f.es(0x0300, {.pcr = std::nullopt, .pts = false, .discontinuity = false, .scrambled = true},
         0.0);
    EXPECT_EQ(f.count(Indicator::cat_error), 0u);
  }
  {
    Feed f;  // another table on PID 1
    f.section(0x0001, cat_section(0x02), 0.0);
    EXPECT_EQ(f.count(Indicator::cat_error), 1u);
    EXPECT_EQ(f.tr.count(Indicator::cat_error).first.pid, 1u);
  }
}

// Without arrival times the clock is the stream's PCRs, interpolated by packet index.
TEST(Tr101290, StreamTimeFromPcrs) {
  for (const double gap : {0.48, 0.52}) {
    Feed f;
    const uint64_t tick = 270'000;  // 10 ms
    f.section(0x0000, pat_section(), std::nullopt);
    for (uint64_t k = 0; k <= 60; ++k) {
      f.es(kVideoPid, {.pcr = k * tick}, std::nullopt);
      f.es(kVideoPid, {}, std::nullopt);
      if (static_cast<double>(k) * 0.01 >= gap && static_cast<double>(k - 1) * 0.01 < gap)
        f.section(0x0000, pat_section(), std::nullopt);
    }
    EXPECT_NEAR(*f.tr.now(), 0.605, 1e-9);
    // The PAT is missing over the first gap (and from its second occurrence to the end).
    EXPECT_EQ(f.count(Indicator::pat_error), gap > 0.5 ? 1u : 0u) << gap;
  }
}

TEST(Tr101290, RecordsOnePerIndicator) {
  Feed f;
  f.packet(null_packet(0x00), std::nullopt);
  const zddump::Json records = f.tr.records();
  ASSERT_EQ(records.size(), 12u);
  EXPECT_EQ(records[1]["tr101290"], "1.2");
  EXPECT_EQ(records[1]["indicator"], "Sync_byte_error");
  EXPECT_EQ(records[1]["priority"], 1);
  EXPECT_EQ(records[1]["count"], 1);
  EXPECT_EQ(records[1]["first"]["packet"], 0);
  EXPECT_TRUE(records[1]["first"]["time"].is_null());
  EXPECT_EQ(records[1]["pids"], zddump::Json::array({0}));
  EXPECT_EQ(records[11]["indicator"], "CAT_error");
  EXPECT_TRUE(records[11]["first"].is_null());
  EXPECT_NE(f.tr.report_text().find("1.2 Sync_byte_error"), std::string::npos);
}

}  // namespace
