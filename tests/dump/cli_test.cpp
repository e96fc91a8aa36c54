// The zederi9-dump program as a user runs it: inputs, options, messages and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zederi9/version.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "dump_test_support.h"
#include "tr101290.h"

namespace {

using zdtest::Bytes;

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

using zddump_test::slurp;
using zddump_test::temp_path;

void write_file(const std::string& path, const Bytes& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Runs the program with the arguments (already quoted for the shell), standard input from a
// file when one is given.
Result run(const std::string& args, const std::string& input = "/dev/null") {
  const std::string out = temp_path("stdout"), err = temp_path("stderr");
  const std::string command = std::string("'") + ZD_DUMP_BINARY + "' " + args + " <'" + input +
                              "' >'" + out + "' 2>'" + err + "'";
  const int raw = std::system(command.c_str());
  Result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = slurp(out);
  r.err = slurp(err);
  return r;
}

// A record line as another input would give it: its "file" is that input's name.
std::string named(const std::string& line, const std::string& file) {
  nlohmann::ordered_json record = nlohmann::ordered_json::parse(line);
  EXPECT_TRUE(record.contains("file")) << line;
  record["file"] = file;
  return record.dump();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream s(text);
  for (std::string line; std::getline(s, line);) out.push_back(line);
  return out;
}

// A small stream of our own: one PAT and its PMT.
Bytes small_stream() {
  zddump_test::Mux mux;
  Bytes pat = {0x00, 0x01, 0xE1, 0x00};
  mux.add(0x0000, zdtest::build_section({.table_id = 0x00, .extension = 9, .payload = pat}));
  Bytes pmt = {0xE1, 0x01, 0xF0, 0x00, 0x02, 0xE1, 0x01, 0xF0, 0x00};
  mux.add(0x0100, zdtest::build_section({.table_id = 0x02, .extension = 1, .payload = pmt}));
  Bytes ts;
  for (const zdtest::Packet& p : mux.packets()) ts.insert(ts.end(), p.begin(), p.end());
  return ts;
}

TEST(DumpCli, InputErrorsNameTheFileAndExitWith2) {
  const std::string text = temp_path("text.txt"), empty = temp_path("empty.ts");
  write_file(text, Bytes(5000, 'x'));
  write_file(empty, {});
  const std::string missing = temp_path("missing.ts");
  std::remove(missing.c_str());
  struct Row {
    std::string path;
    std::string message;
  };
  for (const Row& row :
       {Row{text, "'" + text +
                      "' holds no transport stream (no sync bytes at 188, 192 or 204-byte "
                      "spacing)"},
        Row{empty, "'" + empty + "' is empty"},
        Row{missing, "cannot open '" + missing + "': No such file or directory"}}) {
    const Result r = run("'" + row.path + "'");
    EXPECT_EQ(r.status, 2) << row.path;
    EXPECT_EQ(r.err, "zederi9-dump: " + row.message + "\n");
    EXPECT_EQ(r.out, "");
  }
}

// Zero bytes before the first packet, fewer or more than the 1 MB read buffer holds, are
// skipped and their number reported; every table after them is shown and the exit status is 0.
TEST(DumpCli, LeadingBytesAreSkippedAndReported) {
  const std::string plain = temp_path("plain.ts");
  write_file(plain, small_stream());
  const std::string expected = run("--json --quiet '" + plain + "'").out;
  ASSERT_EQ(lines(expected).size(), 2u);
  for (size_t lead : {300u, 100000u, 2100000u}) {
    Bytes ts(lead, 0x00);
    const Bytes stream = small_stream();
    ts.insert(ts.end(), stream.begin(), stream.end());
    const std::string path = temp_path("lead.ts");
    write_file(path, ts);
    Result r = run("--json '" + path + "'");
    EXPECT_EQ(r.status, 0) << lead;
    EXPECT_EQ(r.err, "zederi9-dump: " + path + ": skipped " + std::to_string(lead) +
                         " bytes before the first packet\n");
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), 3u) << lead;
    EXPECT_EQ(nlohmann::json::parse(got[0])["file"], path);
    EXPECT_EQ(named(got[0], plain) + "\n" + named(got[1], plain) + "\n", expected) << lead;
    EXPECT_EQ(nlohmann::json::parse(got[2])["summary"]["bytes"], ts.size());
  }
  // Zero bytes only: no packet sequence at all.
  const std::string zeros = temp_path("zeros.ts");
  write_file(zeros, Bytes(2100000, 0x00));
  const Result r = run("'" + zeros + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "zederi9-dump: '" + zeros +
                       "' holds no transport stream (no sync bytes at 188, 192 or 204-byte "
                       "spacing)\n");
}

TEST(DumpCli, TruncatedLastPacketIsReportedAndExitsWith1) {
  Bytes ts = small_stream();
  ts.resize(ts.size() - 88);
  const std::string path = temp_path("truncated.ts");
  write_file(path, ts);
  const Result r = run("'" + path + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "zederi9-dump: " + path +
                       ": truncated last packet at byte 188 (100 of 188 bytes)\n" +
                       "zederi9-dump: '" + path + "': 1 error in the stream\n");
  EXPECT_NE(r.out.find("PAT on PID 0x0000"), std::string::npos);
  EXPECT_NE(r.out.find("truncated last packet"), std::string::npos);
}

TEST(DumpCli, StandardInputReadsLikeAFile) {
  const std::string path = temp_path("small.ts");
  write_file(path, small_stream());
  const Result from_file = run("--json '" + path + "'");
  const Result from_stdin = run("--json -", path);
  ASSERT_EQ(from_file.status, 0) << from_file.err;
  ASSERT_EQ(from_stdin.status, 0) << from_stdin.err;
  std::vector<std::string> a = lines(from_file.out), b = lines(from_stdin.out);
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  // The same records, each with the input's name: the path, or - for standard input.
  for (size_t i = 0; i < 2; ++i) {
    nlohmann::json record_a = nlohmann::json::parse(a[i]), record_b = nlohmann::json::parse(b[i]);
    EXPECT_EQ(record_a["file"], path);
    EXPECT_EQ(record_b["file"], "-");
    record_b["file"] = path;
    EXPECT_EQ(record_a, record_b);
  }
  EXPECT_EQ(nlohmann::json::parse(b[2])["summary"]["file"], "-");
  EXPECT_EQ(nlohmann::json::parse(a[2])["summary"]["file"], path);

  // With no input named and standard input not a terminal, standard input is read, as with -;
  // --sample shows the sample stream whatever standard input is.
  const Result unnamed = run("--json", path);
  ASSERT_EQ(unnamed.status, 0) << unnamed.err;
  EXPECT_EQ(unnamed.out, from_stdin.out);
  const Result sample = run("--json --quiet --sample", path);
  ASSERT_EQ(sample.status, 0) << sample.err;
  EXPECT_EQ(lines(sample.out).size(), lines(run("--json --quiet --sample").out).size());
  EXPECT_GT(lines(sample.out).size(), 3u);
  EXPECT_EQ(sample.out.find("\"transport_stream_id\":9"), std::string::npos);
  // Standard input that is empty is an empty input, named "-".
  const Result empty = run("");
  EXPECT_EQ(empty.status, 2);
  EXPECT_EQ(empty.err, "zederi9-dump: '-' is empty\n");
  const Result both = run("--sample '" + path + "'");
  EXPECT_EQ(both.status, 2);
  EXPECT_NE(both.err.find("excludes"), std::string::npos) << both.err;
}

// 192-byte units (a timestamp before each packet) and 204-byte ones (parity after it) give the
// tables of the 188-byte packets inside them.
TEST(DumpCli, PacketSizesGiveTheSameTables) {
  const Bytes ts = small_stream();
  const std::string plain = temp_path("plain.ts");
  write_file(plain, ts);
  const std::vector<std::string> expected = lines(run("--json --quiet '" + plain + "'").out);
  ASSERT_EQ(expected.size(), 2u);
  for (const int size : {192, 204}) {
    Bytes units;
    for (size_t i = 0; i < ts.size(); i += 188) {
      if (size == 192) units.insert(units.end(), {0x01, 0x02, 0x03, 0x04});
      units.insert(units.end(), ts.begin() + static_cast<long>(i),
                   ts.begin() + static_cast<long>(i + 188));
      if (size == 204) units.insert(units.end(), 16, 0xAA);
    }
    const std::string path = temp_path("units.ts");
    write_file(path, units);
    const Result r = run("--json '" + path + "'");
    EXPECT_EQ(r.status, 0) << size << r.err;
    const std::vector<std::string> got = lines(r.out);
    ASSERT_EQ(got.size(), 3u) << size;
    EXPECT_EQ(named(got[0], plain), expected[0]);
    EXPECT_EQ(named(got[1], plain), expected[1]);
    EXPECT_EQ(nlohmann::json::parse(got[2])["summary"]["packet_size"], size);
  }
}

// Every line of --json parses, one table per line and the summary last.
TEST(DumpCli, EveryJsonLineParses) {
  for (const char* name : {"dvb-small-multiplex.ts", "dvb-eit-present-following.ts",
                           "atsc-pmt-tvct.ts", "scte35-splice.ts", "dvb-tdt-tot.ts"}) {
    SCOPED_TRACE(name);
    const std::string path = zdtest::streams_dir() + "/" + name;
    Bytes probe;
    if (!zdtest::read_file(path, probe)) continue;
    const Result r = run("--json '" + path + "'");
    EXPECT_LE(r.status, 1);
    const std::vector<std::string> all = lines(r.out);
    ASSERT_FALSE(all.empty());
    for (size_t i = 0; i < all.size(); ++i) {
      const nlohmann::json j = nlohmann::json::parse(all[i]);
      EXPECT_EQ(j.contains("summary"), i + 1 == all.size()) << all[i].substr(0, 80);
    }
  }
}

TEST(DumpCli, OptionsAndUsage) {
  const std::string path = temp_path("small.ts");
  write_file(path, small_stream());

  Result r = run("--table nit,foo '" + path + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("zederi9-dump: --table: foo not in {", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("Run with --help for more information.\n"), std::string::npos);

  r = run("--pid 0x2000 '" + path + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "zederi9-dump: --pid: '0x2000' is not a PID (0 to 0x1FFF)\n");

  // Empty --pid values and values given to flags are refused with a message of their own.
  struct Refused {
    std::string args;
    std::string message;
  };
  for (const Refused& row : {
           Refused{"--pid 1,,2",
                   "zederi9-dump: --pid: an empty value (two commas, or a comma at "
                   "an end)\n"},
           Refused{"--pid 1, --pid 2",
                   "zederi9-dump: --pid: an empty value (two commas, or a "
                   "comma at an end)\n"},
           Refused{"--json=1", "zederi9-dump: --json takes no value\n"},
           Refused{"--json=true", "zederi9-dump: --json takes no value\n"},
           Refused{"--verbose=2", "zederi9-dump: --verbose takes no value\n"},
           Refused{"--all-pids=1", "zederi9-dump: --all-pids takes no value\n"},
       }) {
    r = run(row.args + " '" + path + "'");
    EXPECT_EQ(r.status, 2) << row.args;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), row.message) << row.args;
    EXPECT_EQ(r.out, "") << row.args;
  }
  // Table names in any case; --pid values separated by commas or given again.
  const std::string pmt_only = run("--quiet --table pmt '" + path + "'").out;
  EXPECT_NE(pmt_only, "");
  EXPECT_EQ(run("--quiet --table PMT '" + path + "'").out, pmt_only);
  EXPECT_EQ(run("--quiet --table Pmt,NIT '" + path + "'").out, pmt_only);
  EXPECT_EQ(run("--quiet --pid 0x100,7 --pid 9 '" + path + "'").out, pmt_only);

  r = run("--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--table"), std::string::npos);
  EXPECT_NE(r.out.find("Exit status: 0 success"), std::string::npos);

  r = run("--version");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("zederi9-dump ") + ZEDERI9_VERSION_STRING + ", library zederi9 " +
                       sectab_version() + "\n");

  // --pid and --table choose the tables; --quiet leaves out the summary.
  r = run("--quiet --table pmt --pid 256 '" + path + "'");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "PMT on PID 0x0100: table_id 0x02, extension 1, version 0, current\n"
            "  at: " +
                path +
                ", packet 1\n"
                "  program_number: 1\n"
                "  pcr_pid: 0x0101\n"
                "  streams (1):\n"
                "    [0] stream_type: 0x02 (MPEG-2 video), pid: 0x0101\n"
                "\n");
}

// Several inputs are read in turn, each with its own summary; the exit status is the worst.
TEST(DumpCli, SeveralInputsInTurn) {
  const std::string good = temp_path("small.ts"), missing = temp_path("missing.ts");
  write_file(good, small_stream());
  std::remove(missing.c_str());
  const Result r = run("--json '" + good + "' '" + missing + "' '" + good + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(lines(r.out).size(), 6u);
  EXPECT_EQ(r.err, "zederi9-dump: cannot open '" + missing + "': No such file or directory\n");
}

// --cue decodes splice_info_sections given as text, in text or JSON, one record per cue; a cue
// that is not one is named with its reason and the exit status is 2.
TEST(DumpCli, CuesGivenAsText) {
  Bytes text;
  if (!zdtest::read_file(zdtest::streams_dir() + "/../cues/scte35-example-14.2.b64", text))
    GTEST_SKIP() << "cue scte35-example-14.2.b64 not present";
  std::string cue(text.begin(), text.end());
  while (!cue.empty() && (cue.back() == '\n' || cue.back() == '\r')) cue.pop_back();

  Result r = run("--cue '" + cue + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(
      r.out.rfind("SIS: table_id 0xfc, extension 0, version 0, current\n  cue: " + cue + "\n", 0),
      0u)
      << r.out;
  EXPECT_NE(r.out.find("  splice_command_type: 5 (splice_insert)\n"), std::string::npos);
  EXPECT_NE(r.out.find("    splice_event_id: 1207959695\n"), std::string::npos);
  EXPECT_NE(r.out.find("    break_duration:\n      auto_return: yes\n"), std::string::npos);
  EXPECT_EQ(r.out.find("summary"), std::string::npos);

  r = run("--json --cue '" + cue + "' --cue 'not a cue' --cue '" + cue + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "zederi9-dump: --cue 'not a cue': neither base64 nor hexadecimal\n");
  const std::vector<std::string> records = lines(r.out);
  ASSERT_EQ(records.size(), 2u);
  for (const std::string& line : records) {
    const nlohmann::json j = nlohmann::json::parse(line);
    EXPECT_EQ(j["cue"], cue);
    EXPECT_EQ(j["splice_command"]["splice_event_id"], 0x4800008F);
  }

  r = run("--cue fc3005");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "zederi9-dump: --cue 'fc3005': not a splice_info_section: cut short (section_length "
            "announces 8 bytes, 3 given)\n");

  // A cue is not read beside a stream.
  const std::string path = temp_path("small.ts");
  write_file(path, small_stream());
  r = run("--cue '" + cue + "' '" + path + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("excludes"), std::string::npos) << r.err;
}

// Without an input the program shows its sample stream: text and JSON exactly as the golden
// files hold them (scripts/dump_golden.sh writes them again after a deliberate change).
TEST(DumpCli, SampleStreamMatchesTheGoldenOutput) {
  const std::string golden = ZD_DUMP_GOLDEN_DIR;
  const Result text = run("--sample");
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.err, "");
  EXPECT_EQ(text.out, slurp(golden + "/sample.txt"));
  const Result json = run("--json --sample");
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(json.out, slurp(golden + "/sample.jsonl"));
  // Every table of the library shows in the sample, each line parses, the summary comes last.
  const std::vector<std::string> all = lines(json.out);
  ASSERT_FALSE(all.empty());
  std::set<std::string> tables;
  for (size_t i = 0; i + 1 < all.size(); ++i)
    tables.insert(nlohmann::json::parse(all[i])["table"].get<std::string>());
  const nlohmann::json summary = nlohmann::json::parse(all.back())["summary"];
  EXPECT_EQ(summary["file"], "(sample stream)");
  EXPECT_EQ(summary["errors"], 0);
  for (size_t t = 0; t < zddump::kTableCount; ++t)
    EXPECT_TRUE(tables.count(zddump::table_name(static_cast<zddump::Table>(t))))
        << zddump::table_name(static_cast<zddump::Table>(t));
}

// --xmltv - puts the guide alone on standard output; --xmltv FILE writes it beside the tables,
// whatever --table shows; the guide covers every input together.
TEST(DumpCli, XmltvGuideOnStandardOutputOrInAFile) {
  Result r = run("--sample --xmltv -");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv", 0), 0u);
  EXPECT_NE(r.out.find("<display-name>Télé Zederi9 Cinéma</display-name>"), std::string::npos);
  EXPECT_EQ(r.out.find("Summary"), std::string::npos);
  EXPECT_EQ(r.out.substr(r.out.size() - 6), "</tv>\n");

  const std::string guide = temp_path("guide.xml");
  std::remove(guide.c_str());
  const Result with_file = run("--sample --quiet --table pat --xmltv '" + guide + "'");
  ASSERT_EQ(with_file.status, 0) << with_file.err;
  EXPECT_EQ(slurp(guide), r.out);
  EXPECT_EQ(with_file.out.rfind("PAT on PID 0x0000", 0), 0u);
  EXPECT_EQ(with_file.out.find("SDT"), std::string::npos);

  const std::string small = temp_path("small.ts");
  write_file(small, small_stream());
  r = run("--xmltv - '" + small + "' '" + small + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv\nSYSTEM \"xmltv.dtd\">\n"
            "<tv generator-info-name=\"zederi9-dump\"/>\n");

  r = run("--xmltv '" + temp_path("no-such-dir") + "/guide.xml' '" + small + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "zederi9-dump: cannot write '" + temp_path("no-such-dir") +
                       "/guide.xml': No such file or directory\n");
}

}  // namespace

// --tr101290: the report after the summary, one JSON record per indicator, and exit status 1
// when an indicator of the first priority fired (here a continuity error on a PID the decoding
// core does not read).
TEST(DumpCli, Tr101290ReportAndExitStatus) {
  const std::string clean = temp_path("tr_clean.ts"), broken = temp_path("tr_broken.ts");
  const Bytes ts = small_stream();
  write_file(clean, ts);
  Bytes with_gap = ts;
  for (const uint8_t cc : {0, 5}) {
    zdtest::Packet p;
    p.fill(0xFF);
    p[0] = 0x47;
    p[1] = 0x01;
    p[2] = 0x01;
    p[3] = static_cast<uint8_t>(0x10 | cc);
    with_gap.insert(with_gap.end(), p.begin(), p.end());
  }
  write_file(broken, with_gap);

  Result r = run("--tr101290 '" + clean + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("TR 101 290\n  1.1 TS_sync_loss"), std::string::npos) << r.out;
  EXPECT_EQ(run("'" + broken + "'").status, 0);
  r = run("--tr101290 --json '" + broken + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("a first-priority TR 101 290 indicator fired"), std::string::npos) << r.err;
  const std::vector<std::string> out = lines(r.out);
  ASSERT_GE(out.size(), zddump::kIndicatorCount);
  const zddump::Json cc = zddump::Json::parse(out[out.size() - zddump::kIndicatorCount + 3]);
  EXPECT_EQ(cc["indicator"], "Continuity_count_error");
  EXPECT_EQ(cc["count"], 1);
  EXPECT_EQ(cc["first"]["packet"], 3);
  EXPECT_EQ(cc["pids"], zddump::Json::array({0x101}));
  std::remove(clean.c_str());
  std::remove(broken.c_str());
}

// --interval: the report of each interval of stream time (here 30 PCRs 10 ms apart on the
// PCR_PID, so three intervals of 0.1 s), then the whole input's; --si-max and --si-min values
// and --interval without --tr101290 are usage errors.
TEST(DumpCli, Tr101290PerInterval) {
  const std::string path = temp_path("tr_interval.ts");
  Bytes ts = small_stream();
  for (uint64_t k = 0; k < 30; ++k) {
    zdtest::Packet p;
    p.fill(0xFF);
    const uint64_t base = k * 900;  // 10 ms of 90 kHz
    const uint8_t header[] = {0x47,
                              0x01,
                              0x01,
                              0x20,
                              183,
                              0x10,
                              static_cast<uint8_t>(base >> 25),
                              static_cast<uint8_t>(base >> 17),
                              static_cast<uint8_t>(base >> 9),
                              static_cast<uint8_t>(base >> 1),
                              static_cast<uint8_t>((base & 1) << 7 | 0x7E),
                              0x00};
    std::copy(std::begin(header), std::end(header), p.begin());
    ts.insert(ts.end(), p.begin(), p.end());
  }
  write_file(path, ts);

  Result r = run("--tr101290 --interval 0.1 --json '" + path + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<zddump::Json> whole;
  std::map<uint64_t, size_t> per_interval;
  for (const std::string& line : lines(r.out)) {
    const zddump::Json j = zddump::Json::parse(line);
    if (!j.contains("tr101290")) continue;
    if (j.contains("interval"))
      ++per_interval[j["interval"]["index"].get<uint64_t>()];
    else
      whole.push_back(j);
  }
  EXPECT_EQ(per_interval, (std::map<uint64_t, size_t>{{0, zddump::kIndicatorCount},
                                                      {1, zddump::kIndicatorCount},
                                                      {2, zddump::kIndicatorCount}}));
  EXPECT_EQ(whole.size(), zddump::kIndicatorCount);

  r = run("--tr101290 --interval 0.1 '" + path + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  const size_t first = r.out.find("TR 101 290, interval 0 (0.000000 s to 0.100000 s)\n");
  const size_t third = r.out.find("TR 101 290, interval 2 (0.200000 s to 0.300000 s)\n");
  const size_t whole_text = r.out.find("TR 101 290\n");
  EXPECT_NE(first, std::string::npos) << r.out;
  EXPECT_NE(third, std::string::npos) << r.out;
  EXPECT_NE(whole_text, std::string::npos) << r.out;
  EXPECT_LT(first, third);
  EXPECT_LT(third, whole_text);

  r = run("--tr101290 --si-max SDT_actual=5 --si-min TDT=0 '" + path + "'");
  EXPECT_EQ(r.status, 0) << r.err;
  r = run("--tr101290 --si-max SDT=5 '" + path + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.rfind("zederi9-dump: --si-max: 'SDT' is not an SI table (NIT_actual, ", 0), 0u)
      << r.err;
  r = run("--tr101290 --si-min TDT=-1 '" + path + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "zederi9-dump: --si-min: '-1' is not a number of seconds (0 or more)\n");
  r = run("--interval 1 '" + path + "'");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--tr101290"), std::string::npos) << r.err;
  std::remove(path.c_str());
}

// A splice information section on a PID nothing announces: shown with --all-pids or when --pid
// chooses its PID; a chosen PID that gave no table is told in the summary.
TEST(DumpCli, AllPidsAndChosenPidsNothingAnnounces) {
  const std::string path = temp_path("unannounced.ts");
  Bytes ts = small_stream();
  zdtest::Packetizer splice;
  splice.pid = 0x0300;
  for (const zdtest::Packet& p : splice.packetize(zdtest::hex(
           "fc302500000000000000fff01405000020017fefff2360dec9fe002932e000650101000033709971")))
    ts.insert(ts.end(), p.begin(), p.end());
  write_file(path, ts);
  EXPECT_EQ(run("--quiet --table sis '" + path + "'").out, "");
  const Result all = run("--quiet --all-pids --table sis '" + path + "'");
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out.rfind("SIS on PID 0x0300: table_id 0xfc", 0), 0u) << all.out;
  const Result chosen = run("--quiet --pid 0x300 '" + path + "'");
  EXPECT_EQ(chosen.out, all.out);
  const Result nothing = run("--pid 0x101 '" + path + "'");
  EXPECT_EQ(nothing.status, 0) << nothing.err;
  EXPECT_NE(nothing.out.find("  notice: PID 0x0101 (chosen with --pid): no packets\n"),
            std::string::npos)
      << nothing.out;
  std::remove(path.c_str());
}

namespace {

// --table-id and --extension take numbers and ranges as --pid does, and a value that is not one
// is refused with a message naming the option; --max-tables ends the run after that many
// records, with its summary and exit status as any run.
TEST(DumpCli, TableIdExtensionAndMaxTables) {
  const std::string path = temp_path("small.ts");
  write_file(path, small_stream());
  struct Refused {
    std::string args;
    std::string message;
  };
  for (const Refused& row : {
           Refused{"--table-id 0x100",
                   "zederi9-dump: --table-id: '0x100' is not a table_id (0 to 0xFF)\n"},
           Refused{"--table-id 2,,3",
                   "zederi9-dump: --table-id: an empty value (two commas, or a comma at an end)\n"},
           Refused{"--extension 5-3",
                   "zederi9-dump: --extension: '5-3' is an empty range (its first value is above "
                   "its last)\n"},
           Refused{"--extension 1-x",
                   "zederi9-dump: --extension: '1-x' is not a table_id_extension or a range of "
                   "them (0 to 0xFFFF)\n"},
           Refused{"--pid 0x10-0x2000",
                   "zederi9-dump: --pid: '0x10-0x2000' is not a PID or a range of them (0 to "
                   "0x1FFF)\n"},
           Refused{"--max-tables 0",
                   "zederi9-dump: --max-tables: '0' is not a number of tables (1 to "
                   "4294967295)\n"},
           Refused{"--max-tables 2x",
                   "zederi9-dump: --max-tables: '2x' is not a number of tables (1 to "
                   "4294967295)\n"},
           Refused{"--hex=1", "zederi9-dump: --hex takes no value\n"},
       }) {
    const Result r = run(row.args + " '" + path + "'");
    EXPECT_EQ(r.status, 2) << row.args;
    EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), row.message) << row.args;
    EXPECT_EQ(r.out, "") << row.args;
  }
  auto tables = [&](const std::string& args) {
    const Result r = run("--json --quiet " + args + " '" + path + "'");
    EXPECT_EQ(r.status, 0) << args << r.err;
    std::string out;
    for (const std::string& line : lines(r.out)) {
      const nlohmann::json record = nlohmann::json::parse(line);
      out += record["table"].get<std::string>() + ":" + record["extension"].dump() + " ";
    }
    return out;
  };
  EXPECT_EQ(tables("--table-id 0x01-0x02"), "pmt:1 ");
  EXPECT_EQ(tables("--table-id 0,2"), "pat:9 pmt:1 ");
  EXPECT_EQ(tables("--extension 9"), "pat:9 ");
  EXPECT_EQ(tables("--extension 0-8 --extension 10-0xFFFF"), "pmt:1 ");
  EXPECT_EQ(tables("--pid 0-0xFF"), "pat:9 ");

  const Result limited = run("--json --max-tables 1 '" + path + "'");
  EXPECT_EQ(limited.status, 0) << limited.err;
  const std::vector<std::string> got = lines(limited.out);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(got[0])["table"], "pat");
  const nlohmann::json summary = nlohmann::json::parse(got[1])["summary"];
  EXPECT_EQ(summary["packets"], 1);
  EXPECT_EQ(summary["errors"], 0);

  // --hex in the text: the section under its table.
  const Result hex = run("--quiet --hex --table pat '" + path + "'");
  EXPECT_EQ(hex.status, 0);
  EXPECT_NE(hex.out.find("  sections (1):\n    [0] 00b00d00 09c10000 0001e100 "), std::string::npos)
      << hex.out;
}

}  // namespace
