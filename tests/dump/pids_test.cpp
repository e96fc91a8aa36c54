// The dump tool's summary as a user reads it: the role of each PID, its bitrate from the PCR
// clock, its scrambled packets, the services list and the notices; PIDs read for every table
// with --all-pids, or when --pid chooses a PID no table announces.
#include "pids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "dump_test_support.h"
#include "summary.h"

namespace {

using zddump::Json;
using zddump_test::CoreRun;
using zddump_test::EsSpec;
using zddump_test::Mux;
using zddump_test::packets_of;
using zddump_test::pat_section;
using zddump_test::pmt_section;
using zddump_test::pmt_section_with;
using zddump_test::put16;
using zddump_test::run_core;
using zdtest::Bytes;
using zdtest::Packet;
using zdtest::SectionSpec;

Bytes ca_descriptor(uint16_t system, uint16_t pid) {
  Bytes d = {0x09, 4};
  put16(d, system);
  put16(d, 0xE000u | pid);
  return d;
}

struct ServiceSpec {
  uint16_t id;
  uint8_t type;
  std::string provider;
  std::string name;
};

// An SDT with a service descriptor per service (ETSI EN 300 468 5.2.3, 6.2.33).
Bytes sdt_section(uint8_t table_id, uint16_t ts_id, uint16_t onid,
                  const std::vector<ServiceSpec>& services) {
  Bytes payload;
  put16(payload, onid);
  payload.push_back(0xFF);
  for (const ServiceSpec& s : services) {
    Bytes d = {0x48, static_cast<uint8_t>(3 + s.provider.size() + s.name.size()), s.type,
               static_cast<uint8_t>(s.provider.size())};
    d.insert(d.end(), s.provider.begin(), s.provider.end());
    d.push_back(static_cast<uint8_t>(s.name.size()));
    d.insert(d.end(), s.name.begin(), s.name.end());
    put16(payload, s.id);
    payload.push_back(0xFC);
    put16(payload, 0x8000u | static_cast<unsigned>(d.size()));
    payload.insert(payload.end(), d.begin(), d.end());
  }
  return zdtest::build_section(
      SectionSpec{.table_id = table_id, .extension = ts_id, .payload = payload});
}

// A PES packet's first packet; scrambled sets transport_scrambling_control to 10.
Packet pes_packet(zdtest::Packetizer& p, bool scrambled = false) {
  Packet packet = p.packet(true, zdtest::hex("000001E0 0000 8000 00"));
  if (scrambled) packet[3] |= 0x80;
  return packet;
}

// A packet of adaptation field only, carrying a PCR (ISO/IEC 13818-1 2.4.3.5).
Packet pcr_packet(uint16_t pid, uint64_t pcr, bool discontinuity = false) {
  Packet p;
  p.fill(0xFF);
  p[0] = 0x47;
  p[1] = static_cast<uint8_t>(pid >> 8);
  p[2] = static_cast<uint8_t>(pid);
  p[3] = 0x20;
  p[4] = 183;
  p[5] = static_cast<uint8_t>(0x10 | (discontinuity ? 0x80 : 0));
  const uint64_t base = pcr / 300, extension = pcr % 300;
  p[6] = static_cast<uint8_t>(base >> 25);
  p[7] = static_cast<uint8_t>(base >> 17);
  p[8] = static_cast<uint8_t>(base >> 9);
  p[9] = static_cast<uint8_t>(base >> 1);
  p[10] = static_cast<uint8_t>((base & 1) << 7 | 0x7E | extension >> 8);
  p[11] = static_cast<uint8_t>(extension);
  return p;
}

std::map<unsigned, Json> pids_of(const CoreRun& run) {
  std::map<unsigned, Json> out;
  for (const Json& p : run.summary["pids"]) out[p["pid"].get<unsigned>()] = p;
  return out;
}

Json stream_type(unsigned value, const char* label) {
  return Json{{"value", value}, {"label", label}};
}

// A program with a stream of each kind, its PCR on a PID of its own, ECMs and EMMs; a second
// program whose PMT arrives corrupted; an SDT naming program 1 and a service the PAT does not
// list; the PCR clock running at 27000 ticks per 10 packets, with one announced jump.
struct RolesStream {
  Mux mux;
  RolesStream() {
    mux.add(0x0000, pat_section(7, 0, {{1, 0x100}, {2, 0x200}}));
    Bytes cat_payload = ca_descriptor(0x0500, 0x160);
    mux.add(0x0001, zdtest::build_section(SectionSpec{
                        .table_id = 0x01, .extension = 0xFFFF, .payload = cat_payload}));
    mux.add(0x0100, pmt_section_with(
                        1, 0, 0x1FF0, ca_descriptor(0x0B00, 0x151),
                        {EsSpec{0x02, 0x101, ca_descriptor(0x0B00, 0x150)}, EsSpec{0x03, 0x102, {}},
                         EsSpec{0x06, 0x103, zdtest::hex("5908 656e67 10 0001 0001")},
                         EsSpec{0x06, 0x104, zdtest::hex("5605 656e67 0900")},
                         EsSpec{0x06, 0x105, zdtest::hex("6a01 00")}, EsSpec{0x86, 0x106, {}},
                         EsSpec{0x0B, 0x107, {}}, EsSpec{0x1B, 0x108, {}}}));
    mux.add(0x0200, pmt_section_with(2, 0, 0x201, {}, {EsSpec{0x02, 0x201, {}}}, true));
    mux.add(0x0011,
            sdt_section(0x42, 7, 1, {{1, 0x01, "Prov", "One"}, {3, 0x02, "Prov", "Three"}}));
    // Another transport stream's SDT names nothing here.
    mux.add(0x0011, sdt_section(0x46, 8, 1, {{1, 0x01, "Else", "Elsewhere"}}));
    uint64_t pcr = 1000000;
    for (int round = 0; round < 10; ++round) {
      const bool jump = round == 5;
      if (jump) pcr += 500000000;
      mux.add_packet(pcr_packet(0x1FF0, pcr, jump));
      pcr += 27000;
      mux.add_packet(pes_packet(mux.packetizer(0x101), true));
      mux.add_packet(pes_packet(mux.packetizer(0x101), true));
      mux.add_packet(pes_packet(mux.packetizer(0x101)));
      for (uint16_t pid : {0x102, 0x103, 0x150, 0x1FFF, 0x1234, 0x160})
        mux.add_packet(pes_packet(mux.packetizer(pid)));
    }
  }
};

TEST(DumpSummary, RolesOfEveryPid) {
  const CoreRun run = run_core(RolesStream().mux.packets());
  std::map<unsigned, Json> pids = pids_of(run);
  auto roles = [&](unsigned pid) { return pids.at(pid)["roles"]; };
  EXPECT_EQ(roles(0x0000), Json::parse(R"([{"role":"pat"}])"));
  EXPECT_EQ(roles(0x0001), Json::parse(R"([{"role":"cat"}])"));
  EXPECT_EQ(roles(0x0011), Json::parse(R"([{"role":"sdt/bat"}])"));
  EXPECT_EQ(roles(0x0100), Json::parse(R"([{"role":"pmt","program_number":1}])"));
  EXPECT_EQ(roles(0x0200), Json::parse(R"([{"role":"pmt","program_number":2}])"));
  EXPECT_EQ(roles(0x0101), Json::array({Json{{"role", "video"},
                                             {"program_number", 1},
                                             {"stream_type", stream_type(0x02, "MPEG-2 video")}}}));
  EXPECT_EQ(roles(0x0102), Json::array({Json{{"role", "audio"},
                                             {"program_number", 1},
                                             {"stream_type", stream_type(0x03, "MPEG-1 audio")}}}));
  EXPECT_EQ(roles(0x0103)[0]["role"], "subtitle");
  EXPECT_EQ(roles(0x1FF0), Json::parse(R"([{"role":"pcr","program_number":1}])"));
  EXPECT_EQ(roles(0x0150),
            Json::parse(R"([{"role":"ecm","program_number":1,"ca_system_id":2816}])"));
  EXPECT_EQ(roles(0x0160), Json::parse(R"([{"role":"emm","ca_system_id":1280}])"));
  EXPECT_EQ(roles(0x1FFF), Json::parse(R"([{"role":"null"}])"));
  EXPECT_EQ(roles(0x1234), Json::parse(R"([{"role":"unreferenced"}])"));

  // The services list gives the kind of the streams that carried no packet too.
  std::map<unsigned, std::string> kinds;
  for (const Json& es : run.summary["services"][0]["streams"])
    kinds[es["pid"].get<unsigned>()] = es["role"].get<std::string>();
  EXPECT_EQ(kinds, (std::map<unsigned, std::string>{{0x101, "video"},
                                                    {0x102, "audio"},
                                                    {0x103, "subtitle"},
                                                    {0x104, "teletext"},
                                                    {0x105, "audio"},
                                                    {0x106, "scte-35"},
                                                    {0x107, "data"},
                                                    {0x108, "video"}}));

  const std::string text = zddump::render_summary_text(run.summary);
  for (const char* line : {
           "  PID 0x0100 pmt: PMT of program 1, ",
           "  PID 0x0101: video stream of program 1 (stream_type 0x02, MPEG-2 video), 30 packets, ",
           "  PID 0x0150: ECM of CA system 0x0b00 for program 1, 10 packets, ",
           "  PID 0x0160: EMM of CA system 0x0500, 10 packets, ",
           "  PID 0x1ff0: PCR of program 1, 10 packets, ",
           "  PID 0x1fff: null packets, 10 packets, ",
           "  PID 0x1234: unreferenced, 10 packets, ",
       })
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// The stream's rate from the PCRs of its PCR PID: 10 packets of 188 bytes per 27000 ticks
// (1 ms) is 15.04 Mbit/s; the interval across the announced jump is left out. Each PID's rate
// is its share of the packets; the packets scrambled are counted per PID.
TEST(DumpSummary, BitrateFromThePcrClockAndScrambledPackets) {
  const CoreRun run = run_core(RolesStream().mux.packets());
  EXPECT_EQ(run.summary["bitrate"], 15040000);
  EXPECT_EQ(run.summary["bitrate_pcr_pid"], 0x1FF0);
  std::map<unsigned, Json> pids = pids_of(run);
  const double total = run.summary["packets"].get<double>();
  EXPECT_EQ(pids.at(0x0101)["bitrate"], std::llround(15040000 * 30 / total));
  EXPECT_EQ(pids.at(0x1FFF)["bitrate"], std::llround(15040000 * 10 / total));
  EXPECT_EQ(pids.at(0x0101)["scrambled_packets"], 20);
  EXPECT_EQ(pids.at(0x0102)["scrambled_packets"], 0);
  EXPECT_EQ(run.summary["scrambled_packets"], 20);
  const std::string text = zddump::render_summary_text(run.summary);
  EXPECT_NE(text.find("  bitrate: 15.040 Mbit/s (from the PCRs of PID 0x1ff0)\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(", 20 scrambled packets\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  scrambled packets: 20\n"), std::string::npos) << text;

  // Without PCRs the rate is unknown, and so is every PID's.
  Mux plain;
  plain.add(0x0000, pat_section(7, 0, {{1, 0x100}}));
  for (int i = 0; i < 5; ++i) plain.add_packet(pes_packet(plain.packetizer(0x101)));
  const CoreRun unknown = run_core(plain.packets());
  EXPECT_TRUE(unknown.summary["bitrate"].is_null());
  EXPECT_TRUE(unknown.summary["bitrate_pcr_pid"].is_null());
  for (const Json& p : unknown.summary["pids"]) EXPECT_TRUE(p["bitrate"].is_null());
  EXPECT_NE(zddump::render_summary_text(unknown.summary)
                .find("  bitrate: unknown (no PCRs a regular interval apart)\n"),
            std::string::npos);
}

// The services list: the programs of the PAT and the services of the SDT of the actual
// transport stream, by program_number; a program whose PMT never arrived intact has a notice.
TEST(DumpSummary, ServicesListAndMissingPmtNotice) {
  const CoreRun run = run_core(RolesStream().mux.packets());
  const Json& services = run.summary["services"];
  ASSERT_EQ(services.size(), 3u);
  const Json& one = services[0];
  EXPECT_EQ(one["program_number"], 1);
  EXPECT_EQ(one["service_name"], "One");
  EXPECT_EQ(one["provider_name"], "Prov");
  EXPECT_EQ(one["service_type"], stream_type(0x01, "digital television service"));
  EXPECT_EQ(one["pmt_pid"], 0x100);
  EXPECT_EQ(one["pmt_received"], true);
  EXPECT_EQ(one["pcr_pid"], 0x1FF0);
  EXPECT_EQ(one["streams"].size(), 8u);
  EXPECT_EQ(one["streams"][1], (Json{{"pid", 0x102},
                                     {"stream_type", stream_type(0x03, "MPEG-1 audio")},
                                     {"role", "audio"}}));
  const Json& two = services[1];
  EXPECT_EQ(two["program_number"], 2);
  EXPECT_TRUE(two["service_name"].is_null());
  EXPECT_EQ(two["pmt_pid"], 0x200);
  EXPECT_EQ(two["pmt_received"], false);
  EXPECT_TRUE(two["pcr_pid"].is_null());
  EXPECT_TRUE(two["streams"].empty());
  const Json& three = services[2];
  EXPECT_EQ(three["program_number"], 3);
  EXPECT_EQ(three["service_name"], "Three");
  EXPECT_TRUE(three["pmt_pid"].is_null());
  EXPECT_EQ(three["pmt_received"], false);
  EXPECT_EQ(run.summary["notices"],
            Json::array({"program 2: no PMT arrived intact on PID 0x0200 (1 packet on it)"}));

  const std::string text = zddump::render_summary_text(run.summary);
  for (const char* line : {
           "  services: 3\n",
           "    program 1: \"One\", provider \"Prov\", service type 0x01 (digital television "
           "service), PMT PID 0x0100, PCR PID 0x1ff0\n",
           "      PID 0x0101: video stream, stream_type 0x02, MPEG-2 video\n",
           "    program 2: PMT PID 0x0200, no PMT arrived intact\n",
           "    program 3: \"Three\", provider \"Prov\", service type 0x02 (digital radio sound "
           "service), not in the PAT\n",
           "  notice: program 2: no PMT arrived intact on PID 0x0200 (1 packet on it)\n",
       })
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// A PID keeps a bounded number of roles: a PMT PID that 100 programs share keeps 64; the
// services list still has every program.
TEST(DumpSummary, RolesPerPidAreBounded) {
  std::vector<std::pair<uint16_t, uint16_t>> programs;
  for (uint16_t n = 1; n <= 100; ++n) programs.push_back({n, 0x100});
  Mux mux;
  mux.add(0x0000, pat_section(7, 0, programs));
  mux.add(0x0100, pmt_section(1, 0, 0x101, {{0x02, 0x101}}));
  const CoreRun run = run_core(mux.packets());
  EXPECT_EQ(pids_of(run).at(0x100)["roles"].size(), zddump::kMaxRolesPerPid);
  EXPECT_EQ(run.summary["services"].size(), 100u);
  EXPECT_EQ(run.summary["notices"].size(), 99u);
}

// The splice_info_section of the sample stream's first programme (docs/dump.md, Cues).
const char* const kSpliceInsert =
    "fc302500000000000000fff01405000020017fefff2360dec9fe002932e000650101000033709971";

// A stream whose PAT and PMT announce only program 1 (video on 0x101), and tables on PIDs
// nothing announces: splice information, an SDT, a PMT of a program the PAT does not map, a
// PAT on another PID than 0 (which announces nothing).
Mux unannounced_stream() {
  Mux mux;
  mux.add(0x0000, pat_section(7, 0, {{1, 0x100}}));
  mux.add(0x0100, pmt_section(1, 0, 0x101, {{0x02, 0x101}}));
  mux.add_packet(pes_packet(mux.packetizer(0x101)));
  mux.add(0x0300, zdtest::hex(kSpliceInsert));
  mux.add(0x0400, sdt_section(0x42, 7, 1, {{1, 0x01, "Prov", "Hidden"}}));
  mux.add(0x0500, pmt_section(9, 0, 0x501, {{0x02, 0x501}}));
  mux.add(0x0600, pat_section(8, 0, {{9, 0x700}}));
  mux.add(0x0700, pmt_section(9, 0, 0x701, {{0x02, 0x701}}));
  mux.add_packet(pes_packet(mux.packetizer(0x101)));
  return mux;
}

std::map<std::string, std::set<unsigned>> tables_by_pid(const CoreRun& run) {
  std::map<std::string, std::set<unsigned>> out;
  for (const Json& r : run.records)
    out[r["table"].get<std::string>()].insert(r["pid"].get<unsigned>());
  return out;
}

// --all-pids reads every PID for every table of the list: the tables on PIDs nothing announces
// are shown; elementary streams are not read as sections (no error); a PAT on another PID is
// shown but announces nothing, and the services list stays that of the PAT on PID 0.
TEST(DumpAllPids, EveryKnownTableWhereverItAppears) {
  const Mux mux = unannounced_stream();
  const CoreRun plain = run_core(mux.packets());
  EXPECT_EQ(tables_by_pid(plain),
            (std::map<std::string, std::set<unsigned>>{{"pat", {0x0000}}, {"pmt", {0x0100}}}));

  zddump::CoreOptions options;
  options.all_pids = true;
  const CoreRun run = run_core(mux.packets(), options);
  EXPECT_EQ(tables_by_pid(run),
            (std::map<std::string, std::set<unsigned>>{{"pat", {0x0000, 0x0600}},
                                                       {"pmt", {0x0100, 0x0500, 0x0700}},
                                                       {"sis", {0x0300}},
                                                       {"sdt", {0x0400}}}));
  EXPECT_EQ(run.errors, 0u);
  std::map<unsigned, Json> pids = pids_of(run);
  EXPECT_EQ(pids.at(0x0101)["read_for"], Json::array());
  EXPECT_EQ(pids.at(0x0300)["read_for"], Json::array({"all-pids"}));
  EXPECT_EQ(pids.at(0x0100)["read_for"], Json::array({"pmt", "all-pids"}));
  EXPECT_EQ(pids.at(0x0700)["roles"], Json::parse(R"([{"role":"unreferenced"}])"));
  ASSERT_EQ(run.summary["services"].size(), 1u);
  EXPECT_EQ(run.summary["services"][0]["program_number"], 1);
  // The SDT on PID 0x0400 is shown but names no service: the services' names come from the
  // DVB SI PIDs.
  EXPECT_TRUE(run.summary["services"][0]["service_name"].is_null());
  EXPECT_EQ(run.summary["notices"], Json::array());
}

// --pid on a PID that no table announces reads every table of the list there, from the first
// packet that starts a section of one; a chosen PID that gave no table has a notice.
TEST(DumpAllPids, ChosenPidNothingAnnounces) {
  struct Row {
    uint16_t pid;
    const char* table;
  };
  const Mux mux = unannounced_stream();
  for (const Row& row : {Row{0x0300, "sis"}, Row{0x0400, "sdt"}, Row{0x0500, "pmt"}}) {
    SCOPED_TRACE(row.table);
    zddump::CoreOptions options;
    options.pids.reset();
    options.pids.set(row.pid);
    const CoreRun run = run_core(mux.packets(), options);
    ASSERT_EQ(run.records.size(), 1u);
    EXPECT_EQ(run.records[0]["table"], row.table);
    EXPECT_EQ(run.records[0]["pid"], row.pid);
    EXPECT_EQ(pids_of(run).at(row.pid)["read_for"], Json::array({"chosen"}));
    EXPECT_EQ(run.summary["notices"], Json::array());
    EXPECT_EQ(run.errors, 0u);
  }
  zddump::CoreOptions options;
  options.pids.reset();
  options.pids.set(0x0101);
  options.pids.set(0x0999);
  const CoreRun run = run_core(mux.packets(), options);
  EXPECT_TRUE(run.records.empty());
  EXPECT_EQ(run.summary["notices"],
            Json::array({"PID 0x0101 (chosen with --pid): no table decoded from its 2 packets",
                         "PID 0x0999 (chosen with --pid): no packets"}));
  EXPECT_EQ(pids_of(run).at(0x0101)["read_for"], Json::array());
}

// The services list of each capture: the programs of its last PAT and the services of its last
// SDT of the actual transport stream, each with the service descriptor's names and type, the
// PMT PID of the PAT and the streams of the program's last PMT.
TEST(DumpSummary, ServicesOfTheCapturesMatchTheirSdtAndPat) {
  const auto runs = zddump_test::capture_runs();
  if (runs.empty()) GTEST_SKIP() << "no captures in " << zdtest::streams_dir();
  for (const auto& [name, run] : runs) {
    SCOPED_TRACE(name);
    std::map<unsigned, unsigned> pat;
    for (const Json& r : run.of("pat")) {
      pat.clear();
      for (const Json& p : r["programs"])
        if (p["program_number"] != 0) pat[p["program_number"]] = p["pid"];
    }
    std::map<unsigned, Json> sdt;
    for (const Json& r : run.of("sdt")) {
      if (!r["actual"].get<bool>()) continue;
      sdt.clear();
      for (const Json& s : r["services"]) {
        Json& entry = sdt[s["service_id"]];
        entry = Json::object();
        for (const Json& d : s["descriptors"])
          if (d["name"] == "service_descriptor" && d["decoded"] == true) {
            entry = d["fields"];
            break;
          }
      }
    }
    std::map<unsigned, Json> pmts;
    for (const Json& r : run.of("pmt")) pmts[r["program_number"]] = r;
    std::set<unsigned> numbers;
    for (const auto& [n, pid] : pat) numbers.insert(n);
    for (const auto& [n, fields] : sdt) numbers.insert(n);
    std::set<unsigned> listed;
    for (const Json& s : run.summary["services"]) {
      const unsigned n = s["program_number"];
      SCOPED_TRACE(n);
      listed.insert(n);
      if (sdt.count(n) && sdt[n].contains("service_name")) {
        EXPECT_EQ(s["service_name"], sdt[n]["service_name"]["text"]);
        EXPECT_EQ(s["provider_name"], sdt[n]["service_provider_name"]["text"]);
        EXPECT_EQ(s["service_type"], sdt[n]["service_type"]);
      } else {
        EXPECT_TRUE(s["service_name"].is_null());
      }
      if (!pat.count(n)) {
        EXPECT_TRUE(s["pmt_pid"].is_null());
        continue;
      }
      EXPECT_EQ(s["pmt_pid"], pat[n]);
      EXPECT_EQ(s["pmt_received"], pmts.count(n) == 1);
      if (!pmts.count(n)) continue;
      EXPECT_EQ(s["pcr_pid"], pmts[n]["pcr_pid"]);
      ASSERT_EQ(s["streams"].size(), pmts[n]["streams"].size());
      for (size_t i = 0; i < s["streams"].size(); ++i) {
        EXPECT_EQ(s["streams"][i]["pid"], pmts[n]["streams"][i]["pid"]);
        EXPECT_EQ(s["streams"][i]["stream_type"], pmts[n]["streams"][i]["stream_type"]);
      }
    }
    EXPECT_EQ(listed, numbers);
  }
}

}  // namespace
