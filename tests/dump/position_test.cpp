// Where and when each record happened (the input, the packet that completed the table, its time
// by the PCR clock or the measured rate), the filters by table_id and extension, --max-tables,
// and --hex: each table's section bytes, and the sections the library dropped.
#include <gtest/gtest.h>

#include "dump_test_support.h"
#include "section_tap.h"
#include "stream_clock.h"
#include "tr101290.h"

namespace {

using zddump::Json;
using zddump_test::CoreRun;
using zddump_test::Mux;
using zddump_test::run_core;
using zdtest::Bytes;
using zdtest::Packet;
using zdtest::SectionSpec;

constexpr uint64_t kTicksPerMs = 27'000;  // 27 MHz

void put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

Bytes pat_section(uint16_t ts_id, uint16_t program, uint16_t pmt_pid) {
  Bytes payload;
  put16(payload, program);
  put16(payload, 0xE000u | pmt_pid);
  return zdtest::build_section(
      SectionSpec{.table_id = 0x00, .extension = ts_id, .payload = payload});
}

Bytes pmt_section(uint16_t program, uint16_t pcr_pid) {
  Bytes payload;
  put16(payload, 0xE000u | pcr_pid);
  put16(payload, 0xF000u);
  payload.push_back(0x02);
  put16(payload, 0xE000u | pcr_pid);
  put16(payload, 0xF000u);
  return zdtest::build_section(
      SectionSpec{.table_id = 0x02, .extension = program, .payload = payload});
}

// A TDT of MJD 60000 (2023-02-25) at hh:mm:ss (ETSI EN 300 468 5.2.5).
Bytes tdt_section(int seconds) {
  auto bcd = [](int v) { return static_cast<uint8_t>((v / 10) << 4 | (v % 10)); };
  Bytes payload;
  put16(payload, 60000);
  payload.push_back(bcd(seconds / 3600));
  payload.push_back(bcd(seconds / 60 % 60));
  payload.push_back(bcd(seconds % 60));
  return zdtest::build_section(SectionSpec{.table_id = 0x70, .syntax = false, .payload = payload});
}

Packet null_packet() {
  Packet p;
  p.fill(0xFF);
  p[0] = 0x47;
  p[1] = 0x1F;
  p[2] = 0xFF;
  p[3] = 0x10;
  return p;
}

// A packet of adaptation field only, carrying a PCR (ISO/IEC 13818-1 2.4.3.5).
Packet pcr_packet(uint16_t pid, uint64_t pcr) {
  Packet p;
  p.fill(0xFF);
  p[0] = 0x47;
  p[1] = static_cast<uint8_t>(pid >> 8);
  p[2] = static_cast<uint8_t>(pid);
  p[3] = 0x20;
  p[4] = 183;
  p[5] = 0x10;
  zddump::write_pcr(p.data(), pcr);
  return p;
}

// Fills the stream with null packets up to the index.
void pad_to(Mux& mux, size_t index) {
  while (mux.packets().size() < index) mux.add_packet(null_packet());
}

struct Expected {
  std::string table;
  uint64_t packet;
  double time;
  const char* source;
};

void expect_positions(const CoreRun& run, const std::vector<Expected>& expected) {
  ASSERT_EQ(run.records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const Json& r = run.records[i];
    SCOPED_TRACE(expected[i].table);
    EXPECT_EQ(r["table"], expected[i].table);
    EXPECT_EQ(r["packet"], expected[i].packet);
    if (expected[i].source == nullptr) {
      EXPECT_TRUE(r["time"].is_null());
      EXPECT_TRUE(r["time_source"].is_null());
      continue;
    }
    ASSERT_TRUE(r["time"].is_number());
    // To the microsecond.
    EXPECT_NEAR(r["time"].get<double>(), expected[i].time, 5e-7);
    EXPECT_EQ(r["time_source"], expected[i].source);
  }
}

// PCRs on PID 0x0101 at packets 2, 12 (1 ms a packet) and 22 (then 2 ms a packet): a table
// before the first PCR is timed by the rate of the first two; between them by that rate too
// (it is the PCRs' interpolation); after the second by the PCR clock, its rate changing with
// the PCRs.
TEST(DumpPositions, TimesByThePcrClock) {
  Mux mux;
  const uint64_t first = 27'000'000ull * 100;
  mux.add(0x0000, pat_section(9, 1, 0x0100));  // packet 0
  pad_to(mux, 2);
  mux.add_packet(pcr_packet(0x0101, first));  // packet 2
  mux.add(0x0100, pmt_section(1, 0x0101));    // packet 3
  pad_to(mux, 12);
  mux.add_packet(pcr_packet(0x0101, first + 10 * kTicksPerMs));  // packet 12
  pad_to(mux, 20);
  mux.add(0x0014, tdt_section(3600));                            // packet 20
  mux.add_packet(pcr_packet(0x0101, first + 20 * kTicksPerMs));  // packet 21: 9 packets, 10 ms
  pad_to(mux, 25);
  mux.add(0x0014, tdt_section(3601));  // packet 25
  zddump::CoreOptions options;
  options.input = "known.ts";
  const CoreRun run = run_core(mux.packets(), options);
  const double after = 0.002 + 0.020 + 4 * (0.010 / 9);
  expect_positions(run, {{"pat", 0, 0.0, "bitrate"},
                         {"pmt", 3, 0.003, "pcr"},
                         {"tdt", 20, 0.020, "pcr"},
                         {"tdt", 25, after, "pcr"}});
  for (const Json& r : run.records) EXPECT_EQ(r["file"], "known.ts");

  // The TR 101 290 measurement reads the same clock: its time runs from the first PCR.
  zddump::Tr101290 tr;
  for (size_t i = 0; i < mux.packets().size(); ++i) tr.push(mux.packets()[i].data(), i);
  ASSERT_TRUE(tr.now().has_value());
  EXPECT_NEAR(*tr.now(), 0.020 + 4 * (0.010 / 9), 1e-9);
}

// Without PCRs, the rate comes from two UTC times ten seconds apart (here TDTs at packets 1 and
// 1001: 10 ms a packet); without either, no record has a time, and the input's name is null
// when none is given.
TEST(DumpPositions, TimesByTheRateOfTheUtcTimesOrNone) {
  Mux mux;
  mux.add(0x0000, pat_section(9, 1, 0x0100));  // packet 0
  mux.add(0x0014, tdt_section(100));           // packet 1
  pad_to(mux, 500);
  mux.add(0x0100, pmt_section(1, 0x0101));  // packet 500
  pad_to(mux, 1001);
  mux.add(0x0014, tdt_section(110));  // packet 1001
  CoreRun run = run_core(mux.packets());
  expect_positions(run, {{"pat", 0, 0.0, "bitrate"},
                         {"tdt", 1, 0.01, "bitrate"},
                         {"pmt", 500, 5.0, "bitrate"},
                         {"tdt", 1001, 10.01, "bitrate"}});
  for (const Json& r : run.records) EXPECT_TRUE(r["file"].is_null());

  // Shorter than ten seconds: the span the input gives by its end (2 s over 200 packets).
  Mux short_mux;
  short_mux.add(0x0014, tdt_section(100));  // packet 0
  pad_to(short_mux, 200);
  short_mux.add(0x0014, tdt_section(102));  // packet 200
  expect_positions(run_core(short_mux.packets()),
                   {{"tdt", 0, 0.0, "bitrate"}, {"tdt", 200, 2.0, "bitrate"}});

  Mux untimed;
  untimed.add(0x0000, pat_section(9, 1, 0x0100));
  untimed.add(0x0100, pmt_section(1, 0x0101));
  expect_positions(run_core(untimed.packets()), {{"pat", 0, 0, nullptr}, {"pmt", 1, 0, nullptr}});
}

// A PMT sent before the PAT that announces its PID is shown after the PAT, with the index of its
// own packet.
TEST(DumpPositions, ATableKeptUntilItsPidIsAnnouncedHasItsOwnPacket) {
  Mux mux;
  mux.add(0x0100, pmt_section(1, 0x0101));  // packet 0
  pad_to(mux, 3);
  mux.add(0x0000, pat_section(9, 1, 0x0100));  // packet 3
  expect_positions(run_core(mux.packets()), {{"pat", 3, 0, nullptr}, {"pmt", 0, 0, nullptr}});
}

// Records wait for the rate in a bounded number: past it, the oldest goes out without a time.
TEST(DumpPositions, WaitingRecordsAreBounded) {
  Mux mux;
  for (uint16_t event = 0; event < 300; ++event) {
    Bytes payload;
    for (unsigned v : {1u, 2u, 3u, static_cast<unsigned>(event)}) put16(payload, v);
    payload.push_back(0xFC);
    mux.add(0x0013, zdtest::build_section(
                        SectionSpec{.table_id = 0x71, .syntax = false, .payload = payload}));
  }
  mux.add(0x0014, tdt_section(100));
  pad_to(mux, mux.packets().size() + 1000);
  mux.add(0x0014, tdt_section(110));
  const CoreRun run = run_core(mux.packets());
  ASSERT_EQ(run.records.size(), 302u);
  // 301 records before the rate: the first 45 went out without a time, the last 256 waited.
  for (size_t i = 0; i < run.records.size(); ++i)
    EXPECT_EQ(run.records[i]["time"].is_number(), i >= 45) << i;
  EXPECT_EQ(run.records.back()["table"], "tdt");
}

// --table-id and --extension choose records; a table without an extension is left out once
// extensions are chosen; --max-tables ends the run at the packet that completed the last one.
TEST(DumpPositions, FiltersAndMaxTables) {
  Mux mux;
  Bytes pat_payload;
  for (uint16_t program : {1, 2}) {
    put16(pat_payload, program);
    put16(pat_payload, 0xE000u | (0x100u + program));
  }
  mux.add(0x0000, zdtest::build_section(
                      SectionSpec{.table_id = 0x00, .extension = 9, .payload = pat_payload}));
  mux.add(0x0001,
          zdtest::build_section(SectionSpec{.table_id = 0x01, .extension = 0xFFFF, .payload = {}}));
  mux.add(0x0101, pmt_section(1, 0x0201));
  mux.add(0x0102, pmt_section(2, 0x0202));
  auto tables = [](const CoreRun& run) {
    std::vector<std::string> out;
    for (const Json& r : run.records)
      out.push_back(r["table"].get<std::string>() + ":" + r["extension"].dump());
    return out;
  };
  zddump::CoreOptions by_id;
  by_id.table_ids.reset();
  by_id.table_ids.set(0x01).set(0x02);
  EXPECT_EQ(tables(run_core(mux.packets(), by_id)),
            (std::vector<std::string>{"cat:null", "pmt:1", "pmt:2"}));
  zddump::CoreOptions by_extension;
  by_extension.extensions.reset();
  by_extension.extensions.set(2).set(9);
  EXPECT_EQ(tables(run_core(mux.packets(), by_extension)),
            (std::vector<std::string>{"pat:9", "pmt:2"}));
  zddump::CoreOptions two;
  two.max_tables = 2;
  zddump::DumpCore core(
      two, [](const Json&) {}, nullptr);
  size_t pushed = 0;
  for (const Packet& p : mux.packets()) {
    if (core.done()) break;
    core.push(p.data());
    ++pushed;
  }
  EXPECT_TRUE(core.done());
  EXPECT_EQ(pushed, 2u);
  const CoreRun limited = run_core(mux.packets(), two);
  EXPECT_EQ(tables(limited), (std::vector<std::string>{"pat:9", "cat:null"}));
}

// --hex: each table's sections as they were on the stream; a section with a bad CRC_32 and one
// cut short by the next section are shown with the library's reason and their bytes.
TEST(DumpPositions, HexOfTablesAndDroppedSections) {
  Mux mux;
  const Bytes pat = pat_section(9, 1, 0x0100);
  mux.add(0x0000, pat);
  Bytes sdt_payload;
  put16(sdt_payload, 1);  // original_network_id
  sdt_payload.push_back(0xFF);
  const Bytes sdt0 = zdtest::build_section(SectionSpec{
      .table_id = 0x42, .extension = 9, .number = 0, .last_number = 1, .payload = sdt_payload});
  const Bytes sdt1 = zdtest::build_section(SectionSpec{
      .table_id = 0x42, .extension = 9, .number = 1, .last_number = 1, .payload = sdt_payload});
  const Bytes bad = zdtest::build_section(SectionSpec{.table_id = 0x42,
                                                      .extension = 9,
                                                      .number = 1,
                                                      .last_number = 1,
                                                      .payload = sdt_payload,
                                                      .corrupt_crc = true});
  mux.add(0x0011, sdt0);
  mux.add(0x0011, bad);
  mux.add(0x0011, sdt1);
  // A NIT whose first packet is followed by a packet starting the next section.
  const Bytes long_nit = zdtest::build_section(
      SectionSpec{.table_id = 0x40, .extension = 7, .payload = Bytes(300, 0xF0)});
  zdtest::Packetizer& nit = mux.packetizer(0x0010);
  Bytes first = {0x00};
  first.insert(first.end(), long_nit.begin(), long_nit.begin() + 183);
  mux.add_packet(nit.packet(true, first));
  Bytes next = {0x00};
  const Bytes short_nit = zdtest::build_section(
      SectionSpec{.table_id = 0x40, .extension = 7, .version = 1, .payload = Bytes{0xF0, 0x00}});
  next.insert(next.end(), short_nit.begin(), short_nit.end());
  mux.add_packet(nit.packet(true, next));

  zddump::CoreOptions options;
  options.hex = true;
  const CoreRun run = run_core(mux.packets(), options);
  ASSERT_EQ(run.records.size(), 5u);
  EXPECT_EQ(run.records[0]["table"], "pat");
  EXPECT_EQ(run.records[0]["sections"], Json::array({zddump::hex_string(pat)}));
  EXPECT_EQ(run.records[1]["dropped"], "Bad CRC_32 table 0x42");
  EXPECT_EQ(run.records[1]["pid"], 0x0011);
  EXPECT_EQ(run.records[1]["table_id"], 0x42);
  EXPECT_EQ(run.records[1]["hex"], zddump::hex_string(bad));
  EXPECT_EQ(run.records[1]["packet"], 2);
  EXPECT_EQ(run.records[2]["table"], "sdt");
  EXPECT_EQ(run.records[2]["sections"],
            Json::array({zddump::hex_string(sdt0), zddump::hex_string(sdt1)}));
  EXPECT_EQ(run.records[3]["dropped"], "PSI section truncated by the next section");
  EXPECT_EQ(run.records[3]["hex"],
            zddump::hex_string(Bytes(long_nit.begin(), long_nit.begin() + 183)));
  EXPECT_EQ(run.records[4]["table"], "nit");
  EXPECT_EQ(run.records[4]["sections"], Json::array({zddump::hex_string(short_nit)}));
  // Without --hex, neither the bytes nor the dropped sections.
  const CoreRun plain = run_core(mux.packets());
  ASSERT_EQ(plain.records.size(), 3u);
  EXPECT_FALSE(plain.records[0].contains("sections"));
  // The text shows the bytes in groups of four, 32 bytes a line, and the reason of a drop.
  const std::string text = zddump::render_text(run.records[1]);
  EXPECT_EQ(text.rfind("DROPPED SECTION on PID 0x0011: table_id 0x42\n  at: packet 2\n"
                       "  reason: Bad CRC_32 table 0x42\n  hex: 42b00c00 09c10101 ",
                       0),
            0u)
      << text;
}

}  // namespace
