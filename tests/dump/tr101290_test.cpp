// The TR 101 290 measuring core: each indicator on streams built here, at its threshold and just
// past it. Timed indicators are fed with exact arrival times (binary fractions of a second), so
// that "at the threshold" is exact; the PCR clock has its own test.
#include "tr101290.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>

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
  explicit Feed(const Tr101290Options& options = {}, zddump::IntervalSink sink = nullptr)
      : tr(options, std::move(sink)) {}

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
  ASSERT_EQ(records.size(), zddump::kIndicatorCount);
  EXPECT_EQ(records[1]["tr101290"], "1.2");
  EXPECT_EQ(records[1]["indicator"], "Sync_byte_error");
  EXPECT_EQ(records[1]["priority"], 1);
  EXPECT_EQ(records[1]["count"], 1);
  EXPECT_EQ(records[1]["first"]["packet"], 0);
  EXPECT_TRUE(records[1]["first"]["time"].is_null());
  EXPECT_EQ(records[1]["pids"], zddump::Json::array({0}));
  EXPECT_EQ(records[12]["indicator"], "CAT_error");
  EXPECT_TRUE(records[12]["first"].is_null());
  EXPECT_FALSE(records[12].contains("si_table"));
  EXPECT_EQ(records[17]["tr101290"], "3.2");
  EXPECT_EQ(records[17]["indicator"], "SI_repetition_error");
  EXPECT_EQ(records[17]["si_table"], "SDT_actual");
  EXPECT_EQ(records[17]["priority"], 3);
  EXPECT_FALSE(records[1].contains("interval"));
  EXPECT_NE(f.tr.report_text().find("1.2 Sync_byte_error"), std::string::npos);
}

// 2.4: the middle PCR of three against the line through the other two, PCRs every 10 packets
// of 1 ms (exact ticks). Offsetting the middle one by x ticks and the next by y gives an error of
// x - y / 2 ticks for the middle one (the threshold, 500 ns, is 13.5 ticks) and y - x / 2 for
// the next.
TEST(Tr101290, PcrAccuracyAgainstTheRateBetweenNeighbours) {
  struct Case {
    int64_t x, y;
    double limit;  // seconds
    uint64_t errors;
  };
  const std::vector<Case> cases = {
      {0, 0, 500e-9, 0},   {13, -1, 500e-9, 0}, {14, -1, 500e-9, 1}, {-13, 1, 500e-9, 0},
      {-14, 1, 500e-9, 1}, {27, 0, 1000e-9, 0}, {28, 0, 1000e-9, 1},
  };
  for (const Case& c : cases) {
    Tr101290Options options;
    options.pcr_accuracy = c.limit;
    Feed f(options);
    f.psi(0.0);
    const uint64_t start = 1'000'000'000, tick = 27'000;  // 1 ms
    for (int64_t k = 0; k < 8; ++k) {
      const int64_t offset = k == 3 ? c.x : k == 4 ? c.y : 0;
      f.es(kVideoPid,
           {.pcr = static_cast<uint64_t>(static_cast<int64_t>(start + k * tick) + offset)}, 0.0);
      for (int n = 0; n < 9; ++n) f.packet(null_packet(), 0.0);
    }
    const zddump::IndicatorCount& accuracy = f.tr.count(Indicator::pcr_accuracy_error);
    EXPECT_EQ(accuracy.count, c.errors) << c.x << " " << c.y;
    if (c.errors) {
      EXPECT_EQ(accuracy.first.packet, 2u + 30u);  // the PCR judged, after the PAT and PMT
      EXPECT_EQ(accuracy.first.pid, kVideoPid);
    }
    EXPECT_EQ(f.count(Indicator::pcr_repetition_error), 0u);
  }
}

// A jump flagged by the discontinuity_indicator starts the measurement again: the PCRs on each
// side of it are not judged against each other, and the rate after it may differ.
TEST(Tr101290, PcrAccuracyStartsAgainAtADiscontinuity) {
  Feed f;
  f.psi(0.0);
  uint64_t pcr = 1'000'000'000;
  for (int k = 0; k < 12; ++k) {
    const bool jump = k == 6;
    if (jump) pcr += 27'000'000;  // a second
    f.es(kVideoPid, {.pcr = pcr, .pts = false, .discontinuity = jump}, 0.0);
    // Before the jump 1 ms per 10 packets, after it 1 ms per 5.
    for (int n = 0; n < (k < 6 ? 9 : 4); ++n) f.packet(null_packet(), 0.0);
    pcr += 27'000;
  }
  EXPECT_EQ(f.count(Indicator::pcr_accuracy_error), 0u);
  EXPECT_EQ(f.count(Indicator::pcr_discontinuity_indicator_error), 0u);
}

// The DVB SI tables, each on its PID: a section with the identifiers its repetition is kept by.
struct SiRow {
  zddump::SiTable table;
  uint16_t pid;
  uint8_t table_id;
};
const SiRow kSiRows[] = {
    {zddump::SiTable::nit_actual, 0x0010, 0x40},
    {zddump::SiTable::nit_other, 0x0010, 0x41},
    {zddump::SiTable::bat, 0x0011, 0x4A},
    {zddump::SiTable::sdt_actual, 0x0011, 0x42},
    {zddump::SiTable::sdt_other, 0x0011, 0x46},
    {zddump::SiTable::eit_pf_actual, 0x0012, 0x4E},
    {zddump::SiTable::eit_pf_other, 0x0012, 0x4F},
    {zddump::SiTable::eit_schedule_actual, 0x0012, 0x50},
    {zddump::SiTable::eit_schedule_other, 0x0012, 0x6F},
    {zddump::SiTable::tdt, 0x0014, 0x70},
    {zddump::SiTable::tot, 0x0014, 0x73},
};

Bytes si_section(uint8_t table_id, uint16_t extension = 1, uint8_t number = 0,
                 uint8_t last_number = 0, uint8_t version = 0) {
  zdtest::SectionSpec s;
  s.table_id = table_id;
  if (table_id == 0x70 || table_id == 0x73) {
    s.syntax = false;
    s.payload = {0xF0, 0x00, 0x12, 0x00, 0x00};  // UTC_time
    if (table_id == 0x73) s.payload.insert(s.payload.end(), {0xF0, 0x00});
    return zdtest::build_section(s);
  }
  s.extension = extension;
  s.number = number;
  s.last_number = last_number;
  s.version = version;
  // transport_stream_id and original_network_id of an EIT; original_network_id of an SDT; the
  // two loop lengths of a NIT or BAT.
  s.payload = {0x00, 0x01, 0x00, 0x02, 0x00, table_id};
  return zdtest::build_section(s);
}

uint64_t si_errors(const Feed& f) {
  uint64_t n = 0;
  for (size_t t = 0; t < zddump::kSiTableCount; ++t)
    n += f.count(zddump::si_repetition_indicator(static_cast<zddump::SiTable>(t)));
  return n;
}

// 3.2, every table: a section again after exactly its maximum, and just past it; again after
// exactly the 25 ms minimum, and just within it.
TEST(Tr101290, SiRepetitionAtAndPastEachInterval) {
  for (const SiRow& row : kSiRows) {
    const zddump::SiInterval limits = zddump::kSiIntervals[static_cast<size_t>(row.table)];
    const Indicator indicator = zddump::si_repetition_indicator(row.table);
    struct Gap {
      double seconds;
      uint64_t errors;
    };
    for (const Gap gap : {Gap{limits.max, 0}, Gap{limits.max + kJustPast, 1}, Gap{limits.min, 0},
                          Gap{limits.min - kJustPast, 1}}) {
      Feed f;
      f.section(row.pid, si_section(row.table_id), 0.0);
      f.packet(null_packet(), gap.seconds);
      f.section(row.pid, si_section(row.table_id), gap.seconds);
      const std::string where =
          std::string(zddump::si_table_name(row.table)) + " after " + std::to_string(gap.seconds);
      EXPECT_EQ(f.count(indicator), gap.errors) << where;
      EXPECT_EQ(si_errors(f), gap.errors) << where;  // no other table's row
      if (gap.errors) {
        EXPECT_EQ(f.tr.count(indicator).first.pid, row.pid) << where;
      }
      EXPECT_EQ(f.count(Indicator::crc_error), 0u) << where;
    }
  }
}

// Each section of each sub-table is kept apart: the sections of a table and the sub-tables of
// other services follow each other closely; a section that a new version no longer has is no
// longer awaited.
TEST(Tr101290, SiRepetitionIsKeptPerSection) {
  Feed f;
  // Both sections of the present/following EIT of services first to last, 1 ms apart.
  auto services = [&f](uint16_t first, uint16_t last, double t) {
    for (uint16_t service = first; service <= last; ++service)
      for (uint8_t number = 0; number <= 1; ++number)
        f.section(0x0012, si_section(0x4E, service, number, 1), t + 0.001 * number);
  };
  double t = 0;
  for (; t < 3; t += 1.0) services(1, 3, t);
  EXPECT_EQ(si_errors(f), 0u);
  // Version 1 of service 1 has one section only: section 1 no longer comes, and is not missed.
  for (; t < 8; t += 1.0) {
    f.section(0x0012, si_section(0x4E, 1, 0, 0, 1), t);
    services(2, 3, t);
  }
  EXPECT_EQ(si_errors(f), 0u);
  // Service 3 stops: each of its sections is missed once.
  for (; t < 12; t += 1.0) {
    f.section(0x0012, si_section(0x4E, 1, 0, 0, 1), t);
    services(2, 2, t);
  }
  EXPECT_EQ(f.count(Indicator::si_repetition_eit_pf_actual), 2u);
  EXPECT_EQ(f.tr.count(Indicator::si_repetition_eit_pf_actual).first.pid, 0x0012u);
}

TEST(Tr101290, SiIntervalsAreSettable) {
  Tr101290Options options;
  std::string error;
  ASSERT_TRUE(zddump::parse_si_interval("sdt_actual=5", false, options, error)) << error;
  ASSERT_TRUE(zddump::parse_si_interval("TDT=0.5", true, options, error)) << error;
  EXPECT_EQ(options.si[static_cast<size_t>(zddump::SiTable::sdt_actual)].max, 5.0);
  EXPECT_EQ(options.si[static_cast<size_t>(zddump::SiTable::tdt)].min, 0.5);
  EXPECT_EQ(options.si[static_cast<size_t>(zddump::SiTable::tdt)].max, 30.0);
  struct Case {
    double gap;
    uint16_t pid;
    uint8_t table_id;
    uint64_t errors;
  };
  for (const Case& c : {Case{5.0, 0x0011, 0x42, 0}, Case{5.0 + kJustPast, 0x0011, 0x42, 1},
                        Case{0.5, 0x0014, 0x70, 0}, Case{0.5 - kJustPast, 0x0014, 0x70, 1}}) {
    Feed f(options);
    f.section(c.pid, si_section(c.table_id), 0.0);
    f.packet(null_packet(), c.gap);
    f.section(c.pid, si_section(c.table_id), c.gap);
    EXPECT_EQ(si_errors(f), c.errors) << c.gap;
  }

  struct Refused {
    std::string text;
    bool minimum;
    std::string error;
  };
  for (const Refused& r : {
           Refused{"SDT_actual", false, "'SDT_actual' is not TABLE=S"},
           Refused{"SDT=2", false,
                   "'SDT' is not an SI table (NIT_actual, NIT_other, BAT, SDT_actual, SDT_other, "
                   "EIT_pf_actual, EIT_pf_other, EIT_schedule_actual, EIT_schedule_other, TDT, "
                   "TOT)"},
           Refused{"SDT_actual=0", false, "'0' is not a number of seconds above 0"},
           Refused{"SDT_actual=-1", true, "'-1' is not a number of seconds (0 or more)"},
           Refused{"SDT_actual=2s", false, "'2s' is not a number of seconds above 0"},
           Refused{"SDT_actual=", true, "'' is not a number of seconds (0 or more)"},
           Refused{"SDT_actual=inf", false, "'inf' is not a number of seconds above 0"},
       }) {
    Tr101290Options untouched;
    EXPECT_FALSE(zddump::parse_si_interval(r.text, r.minimum, untouched, error)) << r.text;
    EXPECT_EQ(error, r.error);
    EXPECT_EQ(untouched.si[static_cast<size_t>(zddump::SiTable::sdt_actual)].max, 2.0);
  }
  EXPECT_TRUE(zddump::parse_si_interval("SDT_actual=0", true, options, error));
}

// 3.1, 3.5, 3.6: the table_ids that belong on PIDs 0x0010, 0x0011 and 0x0012, and those just
// outside their ranges.
TEST(Tr101290, SiTableOnTheWrongPid) {
  struct Case {
    uint16_t pid;
    uint8_t table_id;
    std::optional<Indicator> fired;
  };
  const std::vector<Case> cases = {
      {0x0010, 0x40, std::nullopt},         {0x0010, 0x41, std::nullopt},
      {0x0010, 0x72, std::nullopt},         {0x0010, 0x3F, Indicator::nit_error},
      {0x0010, 0x42, Indicator::nit_error}, {0x0010, 0x4E, Indicator::nit_error},
      {0x0011, 0x42, std::nullopt},         {0x0011, 0x46, std::nullopt},
      {0x0011, 0x4A, std::nullopt},         {0x0011, 0x72, std::nullopt},
      {0x0011, 0x41, Indicator::sdt_error}, {0x0011, 0x43, Indicator::sdt_error},
      {0x0011, 0x4E, Indicator::sdt_error}, {0x0012, 0x4E, std::nullopt},
      {0x0012, 0x5F, std::nullopt},         {0x0012, 0x6F, std::nullopt},
      {0x0012, 0x72, std::nullopt},         {0x0012, 0x4D, Indicator::eit_error},
      {0x0012, 0x70, Indicator::eit_error}, {0x0012, 0x42, Indicator::eit_error},
  };
  for (const Case& c : cases) {
    Feed f;
    zdtest::SectionSpec s;
    s.table_id = c.table_id;
    s.extension = 1;
    s.payload = {0x00, 0x01, 0x00, 0x02, 0x00, 0x00};
    f.section(c.pid, zdtest::build_section(s), 0.0);
    for (const Indicator i : {Indicator::nit_error, Indicator::sdt_error, Indicator::eit_error}) {
      const uint64_t expected = c.fired == i ? 1 : 0;
      EXPECT_EQ(f.count(i), expected) << c.pid << " " << int{c.table_id};
      if (expected) {
        EXPECT_EQ(f.tr.count(i).first.pid, c.pid);
      }
    }
    EXPECT_EQ(f.count(Indicator::crc_error), 0u);
    EXPECT_FALSE(f.tr.first_priority_fired());
  }
}

// --interval: a report for each interval of arrival time from the first, counting only what
// fired within it; an interval without packets is not reported; the one open at the end comes
// with finish(), once.
TEST(Tr101290, ReportPerInterval) {
  struct Report {
    zddump::IntervalSpan span;
    uint64_t sync_errors;
  };
  std::vector<Report> reports;
  Tr101290Options options;
  options.interval = 1.0;
  Tr101290 tr(options, [&](const zddump::IntervalSpan& span, const zddump::IndicatorCounts& c) {
    reports.push_back({span, c[static_cast<size_t>(Indicator::sync_byte_error)].count});
  });
  uint64_t index = 0;
  for (const double t : {100.0, 100.5, 100.75, 101.0, 101.5, 103.25}) {
    tr.push(null_packet(0x00).data(), index++, t);
    tr.push(null_packet().data(), index++, t);
  }
  ASSERT_EQ(reports.size(), 2u);
  tr.finish();
  tr.finish();
  ASSERT_EQ(reports.size(), 3u);
  const std::vector<std::array<double, 4>> expected = {
      {0, 100.0, 101.0, 3}, {1, 101.0, 102.0, 2}, {3, 103.0, 104.0, 1}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(static_cast<double>(reports[i].span.index), expected[i][0]);
    EXPECT_EQ(reports[i].span.start, expected[i][1]);
    EXPECT_EQ(reports[i].span.end, expected[i][2]);
    EXPECT_EQ(static_cast<double>(reports[i].sync_errors), expected[i][3]);
  }
  EXPECT_EQ(tr.count(Indicator::sync_byte_error).count, 6u);

  const zddump::IntervalSpan span{3, 103.0, 104.0};
  const zddump::Json records = zddump::tr101290_records(tr.counts(), &span);
  ASSERT_EQ(records.size(), zddump::kIndicatorCount);
  EXPECT_EQ(records[0]["interval"],
            zddump::Json::parse(R"({"index": 3, "start": 103.0, "end": 104.0})"));
  EXPECT_EQ(
      zddump::tr101290_text(tr.counts(), &span)
          .rfind("TR 101 290, interval 3 (103.000000 s to 104.000000 s)\n  1.1 TS_sync_loss", 0),
      0u);
}

// Without any time (no arrival time, no PCR) there are no intervals, only the whole report; no
// interval is reported without --interval.
TEST(Tr101290, NoIntervalWithoutTime) {
  for (const double interval : {0.0, 1.0}) {
    size_t reports = 0;
    Tr101290Options options;
    options.interval = interval;
    Tr101290 tr(options,
                [&](const zddump::IntervalSpan&, const zddump::IndicatorCounts&) { ++reports; });
    tr.push(null_packet(0x00).data(), 0, interval == 0 ? std::optional<double>(5.0) : std::nullopt);
    tr.finish();
    EXPECT_EQ(reports, 0u);
    EXPECT_EQ(tr.count(Indicator::sync_byte_error).count, 1u);
  }
}

// Untrusted bytes: packets of a stream with every table and PCRs, each with random bytes
// overwritten (the sync byte now and then), measured under the sanitizers in CI. The sync
// indicator counts exactly the packets whose first byte is not 0x47.
TEST(Tr101290, MeasuresArbitraryBytes) {
  std::vector<Packet> base;
  auto add = [&base](uint16_t pid, const Bytes& section) {
    zdtest::Packetizer p;
    p.pid = pid;
    for (const Packet& packet : p.packetize(section)) base.push_back(packet);
  };
  add(0x0000, pat_section());
  add(kPmtPid, pmt_section());
  add(0x0001, cat_section());
  for (const SiRow& row : kSiRows) add(row.pid, si_section(row.table_id, 7, 0, 1));
  for (uint64_t k = 0; k < 8; ++k) {
    Packet p = null_packet();
    p[1] = static_cast<uint8_t>(0x40 | kVideoPid >> 8);
    p[2] = static_cast<uint8_t>(kVideoPid);
    p[3] = static_cast<uint8_t>(0x30 | k);
    p[4] = 7;
    p[5] = 0x10;
    p[6] = static_cast<uint8_t>(k);
    base.push_back(p);
  }
  std::mt19937 random(290);
  Tr101290Options options;
  options.interval = 0.5;
  size_t intervals = 0;
  Tr101290 tr(options,
              [&](const zddump::IntervalSpan&, const zddump::IndicatorCounts&) { ++intervals; });
  uint64_t unsynced = 0;
  for (uint64_t index = 0; index < 40'000; ++index) {
    Packet p = base[random() % base.size()];
    for (int n = static_cast<int>(random() % 6); n > 0; --n)
      p[random() % (index % 7 == 0 ? 188 : 187) + (index % 7 == 0 ? 0 : 1)] =
          static_cast<uint8_t>(random());
    if (p[0] != 0x47) ++unsynced;
    tr.push(
        p.data(), index,
        index % 3 == 0 ? std::optional<double>(static_cast<double>(index) * 0.001) : std::nullopt);
  }
  tr.finish();
  EXPECT_EQ(tr.count(Indicator::sync_byte_error).count, unsynced);
  EXPECT_GT(unsynced, 0u);
  EXPECT_GT(intervals, 0u);
  EXPECT_EQ(tr.records().size(), zddump::kIndicatorCount);
}

// A gap that fired is timed again from the next occurrence: the PAT and the PMT missing twice
// fire twice, each at the first packet past its limit, though nothing else is watched.
TEST(Tr101290, GapsFireAgainAfterTheyRecover) {
  Feed f;
  f.psi(0.0);
  f.packet(null_packet(), 0.5 + kJustPast);
  EXPECT_EQ(f.count(Indicator::pat_error), 1u);
  EXPECT_EQ(f.count(Indicator::pmt_error), 1u);
  f.psi(1.0);
  f.packet(null_packet(), 1.5);
  EXPECT_EQ(f.count(Indicator::pat_error), 1u);
  f.packet(null_packet(), 1.5 + kJustPast);
  for (const Indicator i : {Indicator::pat_error, Indicator::pmt_error}) {
    EXPECT_EQ(f.count(i), 2u);
    EXPECT_EQ(*f.tr.count(i).first.time, 0.5 + kJustPast);
    EXPECT_EQ(*f.tr.count(i).last.time, 1.5 + kJustPast);
  }
}

// Thousands of SI sections, each sent once at a time of its own: each one's repetition fires
// once, at the first packet past its own maximum, the last ones together at the end.
TEST(Tr101290, ManySiSectionsEachFireAtTheirOwnTime) {
  constexpr uint16_t kSections = 4096;
  const double limit =
      zddump::kSiIntervals[static_cast<size_t>(zddump::SiTable::eit_schedule_actual)].max;
  Feed f;
  for (uint16_t s = 0; s < kSections; ++s)
    f.section(0x0012, si_section(0x50, static_cast<uint16_t>(s + 1)), s / 1024.0);
  for (uint16_t s = 0; s < kSections; ++s) {
    f.packet(null_packet(), limit + s / 1024.0);
    EXPECT_EQ(f.count(Indicator::si_repetition_eit_schedule_actual), s) << s;
  }
  f.packet(null_packet(), limit + 8.0);
  const zddump::IndicatorCount& c = f.tr.count(Indicator::si_repetition_eit_schedule_actual);
  EXPECT_EQ(c.count, kSections);
  EXPECT_EQ(*c.first.time, limit + 1 / 1024.0);
  EXPECT_EQ(*c.last.time, limit + 8.0);
  EXPECT_EQ(f.count(Indicator::crc_error), 0u);
}

// A silent live input: tick() moves the arrival clock on without a packet. The interval that
// ended is reported at once; the silent elementary stream, the PAT, the PMT and the SDT fire
// when the silence passes their limits, at the last packet's index; an interval in which
// nothing came and nothing fired is not reported.
TEST(Tr101290, TickDuringSilence) {
  struct Report {
    zddump::IntervalSpan span;
    zddump::IndicatorCounts counts;
  };
  std::vector<Report> reports;
  Tr101290Options options;
  options.interval = 1.0;
  options.pid_timeout = 2.0;
  Feed f(options, [&](const zddump::IntervalSpan& span, const zddump::IndicatorCounts& c) {
    reports.push_back({span, c});
  });
  f.psi(10.0);
  f.es(kVideoPid, {}, 10.0);
  f.section(0x0011, si_section(0x42), 10.0);
  f.packet(null_packet(), 10.25);
  f.tr.tick(10.5);
  EXPECT_EQ(f.count(Indicator::pat_error), 0u);
  f.tr.tick(10.5 + kJustPast);  // PAT and PMT past 0.5 s
  EXPECT_EQ(f.count(Indicator::pat_error), 1u);
  EXPECT_EQ(f.count(Indicator::pmt_error), 1u);
  EXPECT_EQ(*f.tr.count(Indicator::pat_error).first.time, 10.5 + kJustPast);
  const uint64_t packets = f.tr.count(Indicator::pat_error).first.packet;
  EXPECT_TRUE(reports.empty());
  f.tr.tick(11.0);  // the first interval ends without another packet
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].span.start, 10.0);
  EXPECT_EQ(reports[0].span.end, 11.0);
  EXPECT_EQ(reports[0].counts[static_cast<size_t>(Indicator::pat_error)].count, 1u);
  f.tr.tick(12.0);  // nothing came or fired in the second
  EXPECT_EQ(reports.size(), 1u);
  EXPECT_EQ(f.count(Indicator::pid_error), 0u);
  EXPECT_EQ(f.count(Indicator::si_repetition_sdt_actual), 0u);
  f.tr.tick(12.0 + kJustPast);  // the video PID past 2 s, the SDT past its 2 s
  EXPECT_EQ(f.count(Indicator::pid_error), 1u);
  EXPECT_EQ(f.tr.count(Indicator::pid_error).first.pid, kVideoPid);
  EXPECT_EQ(f.tr.count(Indicator::pid_error).first.packet, packets);
  EXPECT_EQ(*f.tr.count(Indicator::pid_error).first.time, 12.0 + kJustPast);
  EXPECT_EQ(f.count(Indicator::si_repetition_sdt_actual), 1u);
  f.tr.tick(11.0);  // a time before the clock's changes nothing
  f.tr.tick(13.5);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].span.index, 2u);
  EXPECT_EQ(reports[1].counts[static_cast<size_t>(Indicator::pid_error)].count, 1u);
  f.tr.tick(30.0);  // each gap fires once
  EXPECT_EQ(f.count(Indicator::pat_error), 1u);
  EXPECT_EQ(f.count(Indicator::pid_error), 1u);
  f.tr.finish();
  EXPECT_EQ(reports.size(), 2u);
}

// tick() is for the arrival clock only: before the first packet, or on the stream's own PCR
// clock, it does nothing.
TEST(Tr101290, TickWithoutArrivalClockDoesNothing) {
  Tr101290 before;
  before.tick(100.0);
  EXPECT_FALSE(before.now());
  EXPECT_EQ(before.count(Indicator::pat_error).count, 0u);

  Feed f;
  f.psi(std::nullopt);
  for (uint64_t k = 0; k < 3; ++k) f.es(kVideoPid, {k * 270'000}, std::nullopt);  // 10 ms apart
  ASSERT_TRUE(f.tr.now());
  const double now = *f.tr.now();
  f.tr.tick(now + 100.0);
  EXPECT_EQ(*f.tr.now(), now);
  EXPECT_EQ(f.count(Indicator::pat_error), 0u);
  EXPECT_EQ(f.count(Indicator::pid_error), 0u);
}

}  // namespace
