// The dump tool's decoding core: PID discovery, one record per table, each version once, the
// counters of the summary.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "dump_test_support.h"
#include "render.h"
#include "summary.h"

namespace {

using zddump::Json;
using zddump_test::CoreRun;
using zddump_test::Mux;
using zddump_test::packets_of;
using zddump_test::pat_section;
using zddump_test::pmt_section;
using zddump_test::put16;
using zddump_test::run_core;
using zdtest::Bytes;
using zdtest::SectionSpec;

// A running status section: one entry (ETSI EN 300 468 5.2.7).
Bytes rst_section(uint16_t event_id, uint8_t status) {
  Bytes payload;
  put16(payload, 1);
  put16(payload, 2);
  put16(payload, 3);
  put16(payload, event_id);
  payload.push_back(static_cast<uint8_t>(0xF8 | status));
  return zdtest::build_section(SectionSpec{.table_id = 0x71, .syntax = false, .payload = payload});
}

// The splice_info_section of the capture (the first section of its only packet).
Bytes splice_section(const Bytes& capture) {
  const size_t start = 5 + capture[4];
  const size_t length = 3 + ((capture[start + 1] & 0x0F) << 8 | capture[start + 2]);
  return Bytes(capture.begin() + static_cast<long>(start),
               capture.begin() + static_cast<long>(start + length));
}

// Every record survives the JSON Lines round trip and renders as text.
void expect_records_render(const CoreRun& run) {
  for (const Json& r : run.records) {
    const std::string line = zddump::render_json(r);
    ASSERT_EQ(line.find('\n'), std::string::npos);
    const nlohmann::json back = nlohmann::json::parse(line);
    EXPECT_EQ(back, nlohmann::json::parse(r.dump()));
    for (const char* key : {"table", "pid", "table_id", "extension", "version", "current_next"})
      EXPECT_TRUE(back.contains(key)) << key << " in " << line.substr(0, 80);
    EXPECT_FALSE(zddump::render_text(r).empty());
  }
}

// Each capture: no crash, every record parses back, and every PMT the PAT lists is shown when
// its PID is in the capture.
TEST(DumpCore, EveryCaptureDecodesWithConsistentResults) {
  const auto runs = zddump_test::capture_runs();
  if (runs.empty()) GTEST_SKIP() << "no captures in " << zdtest::streams_dir();
  for (const auto& [name, run] : runs) {
    SCOPED_TRACE(name);
    expect_records_render(run);
    std::set<uint64_t> pids_seen;
    for (const Json& p : run.summary["pids"]) pids_seen.insert(p["pid"].get<uint64_t>());
    std::set<std::pair<uint64_t, uint64_t>> pmts;
    for (const Json& pmt : run.of("pmt"))
      pmts.insert({pmt["pid"].get<uint64_t>(), pmt["program_number"].get<uint64_t>()});
    for (const Json& pat : run.of("pat"))
      for (const Json& program : pat["programs"]) {
        const uint64_t number = program["program_number"].get<uint64_t>();
        const uint64_t pid = program["pid"].get<uint64_t>();
        if (number == 0 || !pids_seen.count(pid)) continue;
        EXPECT_TRUE(pmts.count({pid, number})) << "program " << number << " on PID " << pid;
      }
    // The services of the last SDT of the actual transport stream are the programs of the
    // last PAT.
    std::map<uint64_t, std::set<uint64_t>> programs, services;
    for (const Json& pat : run.of("pat")) {
      std::set<uint64_t>& numbers = programs[pat["transport_stream_id"].get<uint64_t>()];
      numbers.clear();
      for (const Json& program : pat["programs"])
        if (program["program_number"] != 0)
          numbers.insert(program["program_number"].get<uint64_t>());
    }
    for (const Json& sdt : run.of("sdt")) {
      if (!sdt["actual"].get<bool>()) continue;
      std::set<uint64_t>& ids = services[sdt["transport_stream_id"].get<uint64_t>()];
      ids.clear();
      for (const Json& service : sdt["services"]) ids.insert(service["service_id"].get<uint64_t>());
    }
    for (const auto& [ts_id, ids] : services) {
      if (programs.count(ts_id) == 0) continue;
      EXPECT_EQ(ids, programs[ts_id]) << "transport stream " << ts_id;
    }
  }
}

// What each capture shows, against the counts of an independent analyser (the captures'
// README): each table once per version, the time tables at every delivery.
struct CaptureRow {
  const char* file;
  std::map<std::string, uint64_t> shown;
};
// GoogleTest shows a parameter without a printer byte by byte, padding included.
void PrintTo(const CaptureRow& row, std::ostream* os) { *os << row.file; }

class DumpCoreCapture : public testing::TestWithParam<CaptureRow> {};

TEST_P(DumpCoreCapture, ShowsEachTableOncePerVersion) {
  ZD_REQUIRE_STREAM(ts, GetParam().file);
  const CoreRun run = run_core(packets_of(ts));
  for (const auto& [table, count] : GetParam().shown) EXPECT_EQ(run.shown(table), count) << table;
}

INSTANTIATE_TEST_SUITE_P(
    DumpCore, DumpCoreCapture,
    testing::Values(
        CaptureRow{"dvb-small-multiplex.ts",
                   {{"pat", 1}, {"pmt", 2}, {"nit", 1}, {"sdt", 1}, {"tdt", 4}, {"tot", 3}}},
        CaptureRow{
            "dvb-table-versions.ts",
            {{"pat", 3}, {"cat", 1}, {"pmt", 2}, {"nit", 3}, {"sdt", 5}, {"tdt", 7}, {"tot", 7}}},
        CaptureRow{"dvb-tdt-tot.ts", {{"tdt", 181}, {"tot", 91}}},
        CaptureRow{"dvb-nit-lcn.ts", {{"nit", 2}}},
        CaptureRow{"mpeg-pat-pmt.ts", {{"pat", 1}, {"pmt", 1}}},
        CaptureRow{"dvb-eit-present-following.ts", {{"pat", 1}, {"cat", 1}}},
        CaptureRow{"scte35-splice.ts", {{"sis", 1}}},
        CaptureRow{"atsc-pmt-tvct.ts", {{"vct", 1}, {"pmt", 0}}}));

// The present/following EIT of the actual transport stream covers its 10 services; the other
// transport streams' EIT is shown for no more services than the capture carries (160), and
// the capture's section file of schedules gives its 16 schedule sub-tables.
TEST(DumpCore, EitOfTheCapturesBySubtable) {
  ZD_REQUIRE_STREAM(ts, "dvb-eit-present-following.ts");
  std::map<uint64_t, std::set<uint64_t>> services;
  for (const Json& eit : run_core(packets_of(ts)).of("eit"))
    services[eit["table_id"].get<uint64_t>()].insert(eit["service_id"].get<uint64_t>());
  EXPECT_EQ(services[0x4E].size(), 10u);
  EXPECT_GT(services[0x4F].size(), 0u);
  EXPECT_LE(services[0x4F].size(), 160u);

  Bytes bin;
  if (!zdtest::read_file(zdtest::streams_dir() + "/sections/eit-schedule.bin", bin))
    GTEST_SKIP() << "sections/eit-schedule.bin not present";
  Mux mux;
  for (const Bytes& s : zdtest::split_sections(bin)) mux.add(0x0012, s);
  const CoreRun run = run_core(mux.packets());
  expect_records_render(run);
  EXPECT_EQ(run.errors, 0u);
  size_t schedules = 0;
  for (const Json& eit : run.of("eit")) schedules += eit["schedule"].get<bool>() ? 1 : 0;
  EXPECT_EQ(schedules, 16u);
}

// The ATSC sections, multiplexed as a transmitter would: the PAT on 0, the three PMTs (which
// share PID 0x40) where the PAT says, the MGT, VCT and STT on 0x1FFB, and each EIT and ETT on
// the PID the MGT gives its table type (matched by version).
TEST(DumpCore, AtscTablesFollowTheMgt) {
  Bytes bin;
  if (!zdtest::read_file(zdtest::streams_dir() + "/sections/atsc-psip.bin", bin))
    GTEST_SKIP() << "sections/atsc-psip.bin not present";
  Mux mux;
  for (const Bytes& s : zdtest::split_sections(bin)) {
    const uint8_t version = (s[5] >> 1) & 0x1F;
    switch (s[0]) {
      case 0x00:
        mux.add(0x0000, s);
        break;
      case 0x02:
        mux.add(0x0040, s);
        break;
      case 0xCB:
        mux.add(version == 24 ? 0x0FA2 : 0x0FA1, s);
        break;
      case 0xCC:
        mux.add(0x1389, s);
        break;
      default:
        mux.add(0x1FFB, s);
        break;
    }
  }
  const CoreRun run = run_core(mux.packets());
  expect_records_render(run);
  EXPECT_EQ(run.errors, 0u);
  const std::map<std::string, uint64_t> expected = {
      {"pat", 1}, {"pmt", 3}, {"mgt", 1}, {"vct", 1}, {"stt", 1}, {"atsc-eit", 6}, {"ett", 13}};
  for (const auto& [table, count] : expected) EXPECT_EQ(run.shown(table), count) << table;
  for (const Json& eit : run.of("atsc-eit")) {
    EXPECT_TRUE(eit["pid"] == 0x0FA1 || eit["pid"] == 0x0FA2);
    EXPECT_EQ(eit["source_id"], eit["extension"]);
  }
  // Channel and event texts come out as text.
  size_t texts = 0;
  for (const Json& ett : run.of("ett"))
    for (const Json& s : ett["text"])
      if (!s.value("text", std::string()).empty()) ++texts;
  EXPECT_GT(texts, 0u);
  // The stream shows itself as ATSC before the PMTs: their descriptors are read in ATSC's tag
  // space, where 0x81 is the AC-3 audio descriptor.
  bool ac3 = false;
  for (const Json& pmt : run.of("pmt"))
    for (const Json& es : pmt["streams"])
      for (const Json& d : es["descriptors"])
        ac3 = ac3 || d["name"] == "AC-3_audio_stream_descriptor";
  EXPECT_TRUE(ac3);
}

// Several programs on one PMT PID: each program's PMT is shown, and a PMT of a program the PAT
// does not list is left alone without any error.
TEST(DumpCore, ProgramsSharingAPmtPidAreEachShown) {
  Mux mux;
  mux.add(0x0000, pat_section(7, 0, {{1, 0x100}, {2, 0x100}}));
  mux.add(0x0100, pmt_section(1, 0, 0x101, {{0x1B, 0x101}}));
  mux.add(0x0100, pmt_section(2, 0, 0x201, {{0x1B, 0x201}, {0x0F, 0x202}}));
  mux.add(0x0100, pmt_section(3, 0, 0x301, {}));
  const CoreRun run = run_core(mux.packets());
  const std::vector<Json> pmts = run.of("pmt");
  ASSERT_EQ(pmts.size(), 2u);
  EXPECT_EQ(pmts[0]["program_number"], 1);
  EXPECT_EQ(pmts[1]["program_number"], 2);
  EXPECT_EQ(pmts[1]["streams"].size(), 2u);
  EXPECT_EQ(pmts[1]["streams"][0]["stream_type"]["label"], "H.264 video");
  EXPECT_EQ(run.errors, 0u);
  EXPECT_EQ(run.summary["sections_undecoded"]["0x02"], 1);
}

// Each version is shown once; --all shows every delivery. After a continuity error the library
// delivers the same PMT again, also behind the demultiplexer of a PMT PID.
TEST(DumpCore, EachVersionOnceUnlessAll) {
  Mux mux;
  mux.add(0x0000, pat_section(7, 1, {{1, 0x100}}));
  mux.add(0x0100, pmt_section(1, 4, 0x101, {{0x02, 0x101}}));
  mux.add(0x0000, pat_section(7, 2, {{1, 0x100}}));
  mux.add(0x0000, pat_section(7, 1, {{1, 0x100}}));
  mux.packetizer(0x0100).cc = 9;  // a gap in the PMT PID's continuity counter
  mux.add(0x0100, pmt_section(1, 4, 0x101, {{0x02, 0x101}}));

  const CoreRun once = run_core(mux.packets());
  EXPECT_EQ(once.delivered("pat"), 3u);
  EXPECT_EQ(once.shown("pat"), 2u);
  EXPECT_EQ(once.delivered("pmt"), 2u);
  EXPECT_EQ(once.shown("pmt"), 1u);
  EXPECT_EQ(once.summary["continuity_errors"], 1);
  EXPECT_EQ(once.errors, 1u);

  zddump::CoreOptions all;
  all.all = true;
  const CoreRun every = run_core(mux.packets(), all);
  EXPECT_EQ(every.shown("pat"), 3u);
  EXPECT_EQ(every.shown("pmt"), 2u);
  ASSERT_EQ(every.of("pat").size(), 3u);
  EXPECT_EQ(every.of("pat")[2]["version"], 1);
}

// The running status PID carries RST sections beside others: each RST is decoded, an identical
// repetition is shown once, and the stuffing table is counted as undecoded, not as an error.
TEST(DumpCore, RunningStatusBesideOtherSections) {
  Mux mux;
  mux.add(0x0013, rst_section(0x1234, 4));
  mux.add(0x0013, rst_section(0x1234, 4));
  mux.add(0x0013, zdtest::build_section(
                      SectionSpec{.table_id = 0x72, .syntax = false, .payload = Bytes(8, 0xFF)}));
  mux.add(0x0013, rst_section(0x1234, 1));
  const CoreRun run = run_core(mux.packets());
  EXPECT_EQ(run.delivered("rst"), 3u);
  const std::vector<Json> rst = run.of("rst");
  ASSERT_EQ(rst.size(), 2u);
  EXPECT_EQ(rst[0]["events"][0]["event_id"], 0x1234);
  EXPECT_EQ(rst[0]["events"][0]["running_status"]["label"], "running");
  EXPECT_EQ(rst[1]["events"][0]["running_status"]["value"], 1);
  EXPECT_TRUE(rst[0]["version"].is_null());
  EXPECT_EQ(run.summary["sections_undecoded"]["0x72"], 1);
  EXPECT_EQ(run.errors, 0u);
}

// Splice information is read on the PIDs a PMT announces with stream_type 0x86; a splice
// section sent before the PMT is kept and decoded once the PMT announces its PID (the same
// section again is not taken twice).
TEST(DumpCore, SpliceSectionsOnThePidsThePmtAnnounces) {
  ZD_REQUIRE_STREAM(capture, "scte35-splice.ts");
  const Bytes splice = splice_section(capture);
  Mux mux;
  mux.add(0x0000, pat_section(7, 0, {{1, 0x100}}));
  mux.add(0x0200, splice);
  mux.add(0x0100, pmt_section(1, 0, 0x101, {{0x02, 0x101}, {0x86, 0x200}}));
  mux.add(0x0200, splice);
  const CoreRun run = run_core(mux.packets());
  const std::vector<Json> sis = run.of("sis");
  ASSERT_EQ(sis.size(), 1u);
  EXPECT_EQ(sis[0]["pid"], 0x200);
  EXPECT_EQ(sis[0]["splice_command_type"]["label"], "splice_insert");
  // The library takes the same section again for one already decoded.
  EXPECT_EQ(run.delivered("sis"), 1u);
  Mux before_only;
  before_only.add(0x0000, pat_section(7, 0, {{1, 0x100}}));
  before_only.add(0x0200, splice);
  before_only.add(0x0100, pmt_section(1, 0, 0x101, {{0x02, 0x101}, {0x86, 0x200}}));
  const CoreRun kept = run_core(before_only.packets());
  ASSERT_EQ(kept.of("sis").size(), 1u);
  EXPECT_EQ(kept.of("sis")[0], sis[0]);
  EXPECT_EQ(kept.errors, 0u);
  EXPECT_EQ(run.errors, 0u);
}

// A table sent before the table that announces its PID is kept and shown once the PID is
// announced: PMTs before the first PAT (one of them over several packets), in their order,
// after the PAT; the packets of an elementary stream are not kept.
TEST(DumpCore, TablesBeforeTheTableThatAnnouncesTheirPid) {
  std::vector<std::pair<uint8_t, uint16_t>> many;
  for (uint16_t i = 0; i < 60; ++i) many.push_back({0x02, static_cast<uint16_t>(0x300 + i)});
  Mux mux;
  mux.add(0x0100, pmt_section(1, 0, 0x101, {{0x02, 0x101}}));
  mux.add(0x0200, pmt_section(2, 3, 0x201, many));
  zdtest::Packetizer video;
  video.pid = 0x0101;
  mux.add_packet(video.packet(true, zdtest::hex("000001E0 0000 8000 00")));
  mux.add(0x0000, pat_section(7, 0, {{1, 0x100}, {2, 0x200}}));
  mux.add(0x0100, pmt_section(1, 1, 0x101, {{0x02, 0x101}}));
  const CoreRun run = run_core(mux.packets());
  ASSERT_EQ(run.records.size(), 4u);
  EXPECT_EQ(run.records[0]["table"], "pat");
  EXPECT_EQ(run.records[1]["program_number"], 1);
  EXPECT_EQ(run.records[1]["version"], 0);
  EXPECT_EQ(run.records[2]["program_number"], 2);
  EXPECT_EQ(run.records[2]["streams"].size(), 60u);
  EXPECT_EQ(run.records[3]["version"], 1);
  EXPECT_EQ(run.errors, 0u);
  EXPECT_EQ(run.summary["sections_undecoded"].size(), 0u);
}

// What is kept for PIDs not announced yet is bounded: 16 PIDs, each the packets of one long
// section; a PID beyond them is read from its announcement on, as before.
TEST(DumpCore, TablesKeptBeforeTheirAnnouncementAreBounded) {
  Mux mux;
  std::vector<std::pair<uint16_t, uint16_t>> programs;
  for (uint16_t n = 1; n <= 20; ++n) {
    const uint16_t pid = static_cast<uint16_t>(0x100 + n);
    mux.add(pid, pmt_section(n, 0, 0x1000, {{0x02, 0x1000}}));
    programs.push_back({n, pid});
  }
  // 40 more versions of program 1's PMT, a packet each, on its PID: once 32 packets are kept
  // they start again at the next section, so versions 32 to 40 (0 to 8) are kept.
  for (uint8_t v = 1; v <= 40; ++v)
    mux.add(0x0101, pmt_section(1, static_cast<uint8_t>(v % 32), 0x1000, {}));
  mux.add(0x0000, pat_section(7, 0, programs));
  const CoreRun run = run_core(mux.packets());
  std::vector<int> versions;
  size_t others = 0;
  for (const Json& r : run.of("pmt")) {
    EXPECT_LE(r["program_number"].get<int>(), 16);
    if (r["program_number"] == 1)
      versions.push_back(r["version"].get<int>());
    else
      ++others;
  }
  EXPECT_EQ(others, 15u);
  EXPECT_EQ(versions, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

// A PID chosen with --pid that no PMT announces is read for splice information once a section
// with table_id 0xFC starts on it; chosen PIDs carrying anything else stay unread, and without
// --pid such a PID is never read.
TEST(DumpCore, ChosenPidShowsSpliceSectionsNoPmtAnnounces) {
  sectab_sis_t* sis = sectab_sis_new(0xFC, 0, 0, true, 0);
  const sectab_time_signal_t signal = {{true, 0x1234}};
  ASSERT_TRUE(sectab_time_signal_generate(sis, &signal));
  sectab_t* h = sectab_new(nullptr, SECTAB_MSG_NONE);
  sectab_psi_section_t* chain = sectab_sis_sections_generate(h, sis);
  const Bytes cue = zdtest::section_bytes(chain).at(0);
  sectab_DeletePSISections(chain);
  sectab_delete(h);
  sectab_sis_delete(sis);

  Mux mux;
  mux.add(0x0000, pat_section(7, 0, {{1, 0x100}}));
  mux.add(0x0100, pmt_section(1, 0, 0x101, {{0x02, 0x101}}));
  // A PES packet on the video PID: 00 00 01 E0 where a section would begin.
  zdtest::Packet pes{};
  const uint8_t header[] = {0x47, 0x41, 0x01, 0x10, 0x00, 0x00, 0x01, 0xE0};
  std::copy(std::begin(header), std::end(header), pes.begin());
  std::fill(pes.begin() + sizeof header, pes.end(), 0xFF);
  mux.add_packet(pes);
  mux.add(0x0300, cue);
  mux.add(0x0300, cue);

  EXPECT_TRUE(run_core(mux.packets()).of("sis").empty());

  zddump::CoreOptions options;
  options.pids.reset();
  options.pids.set(0x0300);
  options.pids.set(0x0101);
  const CoreRun run = run_core(mux.packets(), options);
  const std::vector<Json> shown = run.of("sis");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]["pid"], 0x300);
  EXPECT_EQ(shown[0]["splice_command"]["splice_time"]["pts_time"]["ticks"], 0x1234);
  EXPECT_EQ(run.delivered("sis"), 1u);
  EXPECT_EQ(run.errors, 0u);
  std::map<unsigned, Json> read_for;
  for (const Json& p : run.summary["pids"]) read_for[p["pid"].get<unsigned>()] = p["read_for"];
  EXPECT_EQ(read_for[0x300], Json::array({"chosen"}));
  EXPECT_EQ(read_for[0x101], Json::array());
}

// The summary counts the library's errors by kind; packets flagged by the demodulator are not
// decoded, and a packet without payload repeating the counter is no duplicate.
TEST(DumpCore, ErrorsAreCountedByKind) {
  Mux mux;
  mux.add(0x0000,
          zdtest::build_section(SectionSpec{
              .table_id = 0x00, .extension = 1, .payload = {0, 1, 0xE1, 0}, .corrupt_crc = true}));
  mux.add(
      0x0000,
      zdtest::build_section(SectionSpec{
          .table_id = 0x00, .extension = 1, .payload = Bytes(1100, 0), .length_override = 1100}));
  zdtest::Packetizer flagged;
  flagged.pid = 0x0000;
  flagged.cc = 2;
  zdtest::Packet tei = flagged.packetize(pat_section(1, 0, {{1, 0x100}}))[0];
  tei[1] |= 0x80;
  mux.add_packet(tei);
  // Adaptation field only, with the counter of the packet before it.
  zdtest::Packet adaptation = tei;
  adaptation[1] = 0x00;
  adaptation[3] = static_cast<uint8_t>(0x20 | (tei[3] & 0x0F));
  adaptation[4] = 183;
  mux.add_packet(adaptation);

  const CoreRun run = run_core(mux.packets());
  EXPECT_EQ(run.shown("pat"), 0u);
  const Json& pid0 = run.summary["pids"][0];
  EXPECT_EQ(pid0["pid"], 0);
  EXPECT_EQ(pid0["crc_errors"], 1);
  EXPECT_EQ(pid0["transport_errors"], 1);
  EXPECT_EQ(pid0["duplicates"], 0);
  EXPECT_EQ(run.summary["sections_dropped"]["bad_crc"], 1);
  EXPECT_EQ(run.summary["sections_dropped"]["too_long"], 1);
  EXPECT_EQ(run.errors, 3u);
  // The text summary names the PID's transport error on its line and counts it in the totals.
  const std::string text = zddump::render_summary_text(run.summary);
  EXPECT_NE(text.find("1 CRC error, 1 transport error\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  continuity errors: 0, CRC errors: 1, transport errors: 1, duplicate "
                      "packets: 0\n"),
            std::string::npos)
      << text;
}

// --table and --pid choose the records; discovery still reads everything it needs.
TEST(DumpCore, FiltersChooseRecordsNotDiscovery) {
  Mux mux;
  mux.add(0x0000, pat_section(7, 0, {{1, 0x100}, {2, 0x200}}));
  mux.add(0x0100, pmt_section(1, 0, 0x101, {}));
  mux.add(0x0200, pmt_section(2, 0, 0x201, {}));

  zddump::CoreOptions pmt_only;
  pmt_only.tables.reset();
  pmt_only.tables.set(static_cast<size_t>(zddump::Table::pmt));
  const CoreRun by_table = run_core(mux.packets(), pmt_only);
  EXPECT_EQ(by_table.records.size(), 2u);
  EXPECT_EQ(by_table.delivered("pat"), 1u);
  EXPECT_EQ(by_table.shown("pat"), 0u);

  zddump::CoreOptions one_pid;
  one_pid.pids.reset();
  one_pid.pids.set(0x200);
  const CoreRun by_pid = run_core(mux.packets(), one_pid);
  ASSERT_EQ(by_pid.records.size(), 1u);
  EXPECT_EQ(by_pid.records[0]["program_number"], 2);

  // Without a record sink the tables are decoded and counted all the same.
  CoreRun counted;
  zddump::DumpCore core({}, nullptr, nullptr);
  for (const zdtest::Packet& p : mux.packets()) core.push(p.data());
  EXPECT_EQ(core.summary_json()["tables"]["pmt"]["shown"], 2);
}

// Each drop is counted under the library's own reason, beside its kind: a section cut short by
// the next one (a pointer_field of 0 while a section is in progress) is told by name, not as
// "other".
TEST(DumpCore, DropsAreCountedByTheLibrarysReason) {
  std::vector<std::pair<uint16_t, uint16_t>> programs;
  for (uint16_t n = 1; n <= 50; ++n) programs.push_back({n, static_cast<uint16_t>(0x100 + n)});
  zdtest::Packetizer packets;
  Mux mux;
  mux.add_packet(packets.packetize(pat_section(1, 0, programs))[0]);
  packets.cc = 1;
  mux.add_packet(packets.packetize(pat_section(1, 1, {{1, 0x100}}))[0]);
  Bytes bad = pat_section(1, 2, {{1, 0x100}});
  bad.back() ^= 0xFF;
  packets.cc = 2;
  mux.add_packet(packets.packetize(bad)[0]);

  const CoreRun run = run_core(mux.packets());
  EXPECT_EQ(run.summary["sections_dropped"]["other"], 1);
  EXPECT_EQ(run.summary["sections_dropped"]["bad_crc"], 1);
  const Json& reasons = run.summary["drop_reasons"];
  ASSERT_EQ(reasons.size(), 2u) << reasons.dump();
  EXPECT_EQ(reasons["PSI section truncated by the next section"], 1);
  EXPECT_EQ(reasons["Bad CRC_32 table #"], 1);
  const std::string text = zddump::render_summary_text(run.summary);
  EXPECT_NE(text.find("  sections dropped: bad_crc 1, other 1\n"
                      "    PSI section truncated by the next section: 1\n"
                      "    Bad CRC_32 table #: 1\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(run.shown("pat"), 1u);
}

// A reason is the library's message without its prefix, its numbers written "#"; the reasons
// told apart are bounded, the last place counting all the others.
TEST(DumpCore, DropReasonsAreTheLibrarysMessagesBounded) {
  struct Row {
    const char* message;
    const char* reason;
  };
  for (const Row& row : {
           Row{"ravizeduz error (PAT decoder): Bad CRC_32 table 0x1f !!!", "Bad CRC_32 table #"},
           Row{"ravizeduz error (tables/pmt): invalid section (table_id == 0x02 expected 0x00)",
               "invalid section (table_id == # expected #)"},
           Row{"ravizeduz error (tables/sis): 12 bytes of descriptors do not fit in the section",
               "# bytes of descriptors do not fit in the section"},
           Row{"ravizeduz error (tables/eit): failed decoding section 3",
               "failed decoding section #"},
           Row{"ravizeduz error (psi): PSI section too short", "PSI section too short"},
       })
    EXPECT_EQ(zddump::drop_reason(row.message), row.reason) << row.message;

  zddump::Summary summary;
  for (int i = 0; i < 100; ++i) {
    const std::string text = std::string("ravizeduz error (x): reason ") +
                             static_cast<char>('a' + i % 26) + static_cast<char>('a' + i / 26);
    summary.count_message(0x20, text.c_str());
  }
  ASSERT_EQ(summary.drop_reasons.size(), zddump::kMaxDropReasons);
  EXPECT_EQ(summary.drop_reasons.front().first, "reason aa");
  EXPECT_EQ(summary.drop_reasons.back().first, zddump::kOtherReasons);
  EXPECT_EQ(summary.drop_reasons.back().second, 100 - (zddump::kMaxDropReasons - 1));
  EXPECT_EQ(summary.dropped[static_cast<size_t>(zddump::Drop::other)], 100u);
}

// -v hands the library's errors on, -vv its debug messages too, each with its PID.
TEST(DumpCore, VerboseShowsTheLibraryMessages) {
  Mux mux;
  mux.add(0x0000, pat_section(7, 0, {{1, 0x100}}));
  mux.add(0x0000, pat_section(7, 0, {{1, 0x100}}));
  Bytes bad = pat_section(7, 1, {{1, 0x100}});
  bad.back() ^= 0xFF;
  mux.add(0x0000, bad);
  const std::string error = "PID 0x0000: ravizeduz error (misc PSI): Bad CRC_32 table 0x0 !!!";
  const std::string debug =
      "PID 0x0000: ravizeduz debug (PAT decoder): ignoring already decoded section 0";
  struct Row {
    int verbosity;
    size_t errors;
    bool debug;
  };
  for (const Row& row : {Row{0, 0, false}, Row{1, 1, false}, Row{2, 1, true}}) {
    zddump::CoreOptions options;
    options.verbosity = row.verbosity;
    const CoreRun run = run_core(mux.packets(), options);
    size_t errors = 0;
    bool debugs = false;
    for (const std::string& m : run.messages) {
      errors += m == error;
      debugs = debugs || m == debug;
      EXPECT_EQ(m.rfind("PID 0x0000: ravizeduz ", 0), 0u) << m;
    }
    EXPECT_EQ(errors, row.errors) << row.verbosity;
    EXPECT_EQ(debugs, row.debug) << row.verbosity;
    EXPECT_EQ(run.summary["sections_dropped"]["bad_crc"], 1);
  }
}

}  // namespace

namespace {

// The partial transport stream tables live on PIDs of their own: the SIT on 0x001F, read there
// and nowhere else, with its transmission_info descriptors and services.
TEST(DumpCore, SelectionInformationOnItsOwnPid) {
  const Bytes sit = zdtest::build_section(
      SectionSpec{.table_id = 0x7F,
                  .extension = 0xFFFF,
                  .version = 2,
                  .payload = zdtest::hex("F005 6303 AABBCC 0101 C003 4801AA")});
  Mux mux;
  mux.add(0x001F, sit);
  mux.add(0x0011, sit);
  const CoreRun run = run_core(mux.packets());
  const std::vector<Json> records = run.of("sit");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["pid"], 0x1F);
  EXPECT_EQ(records[0]["version"], 2);
  EXPECT_EQ(records[0]["transmission_info"][0]["tag"], 0x63);
  EXPECT_EQ(records[0]["services"][0]["service_id"], 0x0101);
  EXPECT_EQ(records[0]["services"][0]["running_status"]["label"], "running");
  EXPECT_EQ(records[0]["services"][0]["descriptors"][0]["tag"], 0x48);
  EXPECT_EQ(run.summary["sections_undecoded"]["0x7f"], 1);
  expect_records_render(run);
}

}  // namespace

namespace {

// The DIT on 0x001E: each change of its flag is shown, an identical repetition once.
TEST(DumpCore, DiscontinuityInformationOnItsOwnPid) {
  const auto dit = [](uint8_t byte) {
    return zdtest::build_section(
        SectionSpec{.table_id = 0x7E, .syntax = false, .payload = Bytes{byte}});
  };
  Mux mux;
  mux.add(0x001E, dit(0xFF));
  mux.add(0x001E, dit(0xFF));
  mux.add(0x001E, dit(0x7F));
  const CoreRun run = run_core(mux.packets());
  EXPECT_EQ(run.delivered("dit"), 3u);
  const std::vector<Json> records = run.of("dit");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["pid"], 0x1E);
  EXPECT_EQ(records[0]["transition_flag"], true);
  EXPECT_EQ(records[1]["transition_flag"], false);
  EXPECT_TRUE(records[0]["version"].is_null());
  expect_records_render(run);
}

}  // namespace

namespace {

// The rating region table and the cable emergency alert live on the PSIP base PID and are read
// there alone; the alert's texts show as multiple strings and its start time 0 as "now".
TEST(DumpCore, RatingRegionAndCableAlertOnThePsipBasePid) {
  const Bytes rrt = zdtest::build_section(
      SectionSpec{.table_id = 0xCA,
                  .extension = 0xFF01,
                  .payload = zdtest::hex("00 00 01 00 F1 00 00 FC00")});  // one unnamed value
  const Bytes alert = zdtest::build_section(
      SectionSpec{.table_id = 0xD8,
                  .version = 2,
                  .payload = zdtest::hex("00 0101 434956 03 525754 00 1E 00000000 0000 FFF3 0000 "
                                         "FC07 FC01 0000 0000 01 30 0DC5 01 7F FFFF 0102 FC00")});
  Mux mux;
  mux.add(0x1FFB, rrt);
  mux.add(0x1FFB, alert);
  mux.add(0x0011, alert);
  const CoreRun run = run_core(mux.packets());
  const std::vector<Json> rrts = run.of("rrt");
  ASSERT_EQ(rrts.size(), 1u);
  EXPECT_EQ(rrts[0]["rating_region"], 1);
  EXPECT_EQ(rrts[0]["dimensions"][0]["graduated_scale"], true);
  EXPECT_EQ(rrts[0]["dimensions"][0]["values"].size(), 1u);
  const std::vector<Json> alerts = run.of("ea");
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0]["pid"], 0x1FFB);
  EXPECT_EQ(alerts[0]["sequence_number"], 2);
  EXPECT_EQ(alerts[0]["eas_originator_code"], "CIV");
  EXPECT_EQ(alerts[0]["eas_event_code"], "RWT");
  EXPECT_EQ(alerts[0]["event_start_time"], "now");
  EXPECT_EQ(alerts[0]["alert_priority"], 3);
  EXPECT_EQ(alerts[0]["details_major_channel_number"], 7);
  EXPECT_EQ(alerts[0]["locations"][0]["state_code"], 48);
  EXPECT_EQ(alerts[0]["locations"][0]["county_subdivision"], 0);
  EXPECT_EQ(alerts[0]["locations"][0]["county_code"], 453);
  EXPECT_EQ(alerts[0]["exceptions"][0]["oob_source_id"], 0x0102);
  EXPECT_EQ(run.summary["sections_undecoded"]["0xd8"], 1);
  expect_records_render(run);
}

}  // namespace

namespace {

// The cable emergency alert is read on the PSIP base PID and, as SCTE 18 carries a program's
// in-band alerts, on the private section streams (stream_type 0x05) of a PMT that no
// application_signalling descriptor marks as an AIT's: here on 0x0130, from an alert sent
// before the PMT announced the PID (kept until then) on; not on the AIT's stream 0x0120 nor on
// 0x0140, which no table announces.
TEST(DumpCore, CableAlertOnThePrivateSectionStreamsOfAPmt) {
  auto alert = [](uint8_t sequence_number) {
    return zdtest::build_section(
        SectionSpec{.table_id = 0xD8,
                    .version = sequence_number,
                    .payload = zdtest::hex("00 0101 434956 03 525754 00 1E 00000000 0000 FFF3 0000 "
                                           "FC07 FC01 0000 0000 01 30 0DC5 01 7F FFFF 0102 FC00")});
  };
  const Bytes pmt = zdtest::build_section(SectionSpec{
      .table_id = 0x02,
      .extension = 1,
      .payload = zdtest::hex("E101 F000  05 E130 F000  05 E120 F005 6F03 0010E0  02 E101 F000")});
  Mux mux;
  mux.add(0x0000, pat_section(7, 0, {{1, 0x100}}));
  mux.add(0x0130, alert(1));
  mux.add(0x0100, pmt);
  mux.add(0x0130, alert(2));
  mux.add(0x0130, alert(2));
  mux.add(0x0120, alert(3));
  mux.add(0x0140, alert(4));
  const CoreRun run = run_core(mux.packets());
  const std::vector<Json> alerts = run.of("ea");
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0]["pid"], 0x130);
  EXPECT_EQ(alerts[0]["sequence_number"], 1);
  EXPECT_EQ(alerts[0]["eas_event_code"], "RWT");
  EXPECT_EQ(alerts[1]["pid"], 0x130);
  EXPECT_EQ(alerts[1]["sequence_number"], 2);
  EXPECT_EQ(run.delivered("ea"), 2u);
  EXPECT_EQ(run.summary["sections_undecoded"]["0xd8"], 1);  // on the AIT's stream
  std::map<int, Json> read_for;
  for (const Json& pid : run.summary["pids"]) read_for[pid["pid"].get<int>()] = pid["read_for"];
  EXPECT_EQ(read_for[0x130], Json::array({"scte-18"}));
  EXPECT_EQ(read_for[0x120], Json::array({"ait"}));
  EXPECT_EQ(read_for[0x140], Json::array());
  EXPECT_EQ(run.errors, 0u);
  expect_records_render(run);
}

// The AIT is read on the private section streams (stream_type 0x05) that a PMT marks with an
// application_signalling descriptor, and on no other: here on 0x0120, not on 0x0121 which lacks
// the descriptor. Its descriptors are read in the AIT's own tag space.
TEST(DumpCore, ApplicationInformationOnTheSignalledStream) {
  const Bytes pmt = zdtest::build_section(
      SectionSpec{.table_id = 0x02,
                  .extension = 1,
                  .payload = zdtest::hex("E101 F000  05 E120 F005 6F03 0010E0  05 E121 F000")});
  const Bytes ait = zdtest::build_section(
      SectionSpec{.table_id = 0x74,
                  .private_bit = true,
                  .extension = 0x0010,
                  .version = 4,
                  .payload = zdtest::hex("F004 0202 AABB  F00D 0000000A 0001 01 F004 01020102")});
  Mux mux;
  mux.add(0x0000, pat_section(7, 0, {{1, 0x100}}));
  mux.add(0x0100, pmt);
  mux.add(0x0120, ait);
  mux.add(0x0121, ait);
  const CoreRun run = run_core(mux.packets());
  const std::vector<Json> records = run.of("ait");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["pid"], 0x120);
  EXPECT_EQ(records[0]["version"], 4);
  EXPECT_EQ(records[0]["application_type"], 0x10);
  EXPECT_EQ(records[0]["test_application"], false);
  EXPECT_EQ(records[0]["common_descriptors"][0]["tag"], 0x02);
  EXPECT_EQ(records[0]["common_descriptors"][0]["name"], "transport_protocol_descriptor");
  const Json& app = records[0]["applications"][0];
  EXPECT_EQ(app["organisation_id"], 10);
  EXPECT_EQ(app["application_id"], 1);
  EXPECT_EQ(app["control_code"]["label"], "AUTOSTART");
  EXPECT_EQ(app["descriptors"][0]["tag"], 0x01);
  for (const Json& pid : run.summary["pids"]) {
    if (pid["pid"] == 0x120) {
      EXPECT_EQ(pid["read_for"], Json::array({"ait"}));
    }
  }
  expect_records_render(run);
}

}  // namespace
