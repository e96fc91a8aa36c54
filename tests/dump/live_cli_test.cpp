// zederi9-dump on live input, on the loopback interface: the program runs as a user runs it,
// a stream is sent to it over UDP and RTP by the test, and the run is ended by a signal or by
// --duration. The tables received must be those the program shows for the same stream read
// from a file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "dump_test_support.h"
#include "live_test_support.h"

namespace {

using zddump::Json;
using zdlive_test::Bytes;

using zddump_test::slurp;
using zddump_test::temp_path;

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The program running in a child process, its standard output and error in files.
class Dump {
 public:
  explicit Dump(const std::vector<std::string>& args)
      : out_(temp_path("live_out" + std::to_string(++runs_))),
        err_(temp_path("live_err" + std::to_string(runs_))) {
    pid_ = ::fork();
    if (pid_ == 0) {
      std::vector<char*> argv{const_cast<char*>(ZD_DUMP_BINARY)};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      if (!std::freopen("/dev/null", "rb", stdin) || !std::freopen(out_.c_str(), "wb", stdout) ||
          !std::freopen(err_.c_str(), "wb", stderr))
        ::_exit(127);
      ::execv(ZD_DUMP_BINARY, argv.data());
      ::_exit(127);
    }
  }
  ~Dump() {
    if (pid_ > 0 && status_ < 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    std::remove(out_.c_str());
    std::remove(err_.c_str());
  }
  Dump(const Dump&) = delete;
  Dump& operator=(const Dump&) = delete;

  // Until the program says it receives (true) or it ends (false).
  bool wait_receiving() {
    for (int i = 0; i < 1000; ++i) {
      if (err().find(": receiving ") != std::string::npos) return true;
      if (ended()) return false;
      sleep_ms(5);
    }
    return false;
  }
  // The exit status once the program ended by itself (-1 when it had to be killed).
  int wait() {
    for (int i = 0; i < 2000 && !ended(); ++i) sleep_ms(5);
    if (!ended()) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      status_ = 255 << 8;
      return -1;
    }
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }
  int stop(int signal) {
    ::kill(pid_, signal);
    return wait();
  }
  std::string out() const { return slurp(out_); }
  std::string err() const { return slurp(err_); }

 private:
  bool ended() {
    if (status_ >= 0) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_ >= 0;
  }
  static inline int runs_ = 0;
  std::string out_, err_;
  pid_t pid_ = -1;
  int status_ = -1;
};

// The program receiving on a free port of `host`: another program may take the port between
// the test's choice and the bind, so a port in use is tried again with another.
struct Live {
  std::unique_ptr<Dump> dump;
  uint16_t port = 0;
};
Live start_live(const std::vector<std::string>& options, const std::string& url_head,
                const std::string& host) {
  Live live;
  for (int attempt = 0; attempt < 8; ++attempt) {
    live.port = zdlive_test::free_udp_port(host);
    std::vector<std::string> args = options;
    args.push_back(url_head + ":" + std::to_string(live.port));
    live.dump = std::make_unique<Dump>(args);
    if (live.dump->wait_receiving()) return live;
    const std::string err = live.dump->err();
    live.dump->wait();
    if (err.find("Address already in use") == std::string::npos) break;
  }
  live.dump.reset();
  return live;
}

// A capture when it is there, else a stream of our own (PAT, PMT).
Bytes test_stream() {
  Bytes ts;
  if (zdtest::read_file(zdtest::streams_dir() + "/dvb-small-multiplex.ts", ts)) return ts;
  zddump_test::Mux mux;
  mux.add(0x0000, zdtest::build_section(
                      {.table_id = 0x00, .extension = 9, .payload = {0x00, 0x01, 0xE1, 0x00}}));
  mux.add(0x0100, zdtest::build_section(
                      {.table_id = 0x02,
                       .extension = 1,
                       .payload = {0xE1, 0x01, 0xF0, 0x00, 0x02, 0xE1, 0x01, 0xF0, 0x00}}));
  for (const zdtest::Packet& p : mux.packets()) ts.insert(ts.end(), p.begin(), p.end());
  return ts;
}

// Where and when a table was completed differs between a file and live input (the input's name,
// the packet index, which counts packets the same way only without losses, and the time): the
// records are compared without them.
void without_position(Json& record) {
  for (const char* key : {"file", "packet", "time", "time_source"}) record.erase(key);
}

// The JSON Lines of a run: the table records (without where and when, checked to be the arrival
// time) and the summary.
struct Output {
  std::vector<Json> tables;
  Json summary;
};
Output parse_output(const std::string& text) {
  Output o;
  std::istringstream s(text);
  for (std::string line; std::getline(s, line);) {
    Json j = Json::parse(line);
    if (j.contains("summary")) {
      o.summary = j["summary"];
      continue;
    }
    EXPECT_TRUE(j.contains("time") && j["time"].is_number()) << line;
    EXPECT_EQ(j.value("time_source", ""), "arrival") << line;
    without_position(j);
    o.tables.push_back(j);
  }
  return o;
}

Output file_output(const Bytes& ts) {
  const std::string path = temp_path("live_stream.ts");
  {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(ts.data()), static_cast<std::streamsize>(ts.size()));
  }
  Dump dump({"--json", path});
  EXPECT_EQ(dump.wait(), 0);
  Output o;
  std::istringstream s(dump.out());
  for (std::string line; std::getline(s, line);) {
    Json j = Json::parse(line);
    if (j.contains("summary")) {
      o.summary = j["summary"];
    } else {
      without_position(j);
      o.tables.push_back(j);
    }
  }
  std::remove(path.c_str());
  return o;
}

// Sends the stream as datagrams of 7 packets, paced so that no socket buffer fills. Over RTP,
// every datagram has a header of another shape (CSRCs, extension, padding), and where `drop` is
// set a datagram of null packets is left out after the middle one (its sequence number skipped):
// the loss is counted while every table still arrives.
void send_stream(const zdlive_test::UdpSender& sender, const Bytes& ts, bool rtp, bool drop) {
  const std::vector<Bytes> datagrams = zdlive_test::datagrams_of(ts, 7);
  const zdlive_test::RtpShape shapes[] = {
      {}, {.csrc_count = 2}, {.extension = true, .extension_words = 3}, {.padding = 5}};
  uint16_t sequence = 65530;  // the sequence number wraps during the run
  for (size_t i = 0; i < datagrams.size(); ++i) {
    if (rtp && drop && i == datagrams.size() / 2) ++sequence;
    const Bytes d =
        rtp ? zdlive_test::rtp_datagram(sequence++, datagrams[i], shapes[i % 4]) : datagrams[i];
    ASSERT_TRUE(sender.send(d));
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

struct Case {
  const char* name;
  std::string url_head;   // up to the port
  std::string host;       // where the sender sends
  std::string interface;  // --interface
  std::string source;     // a source-specific join: the source the host sends from
  bool rtp;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LiveInput : public testing::TestWithParam<Case> {};

// The capture's tables arrive as they are read from the file; the summary counts the same
// packets and tables; the run ends on SIGINT with its summary.
TEST_P(LiveInput, TablesReceivedAreThoseOfTheFile) {
  const Case& c = GetParam();
  const bool multicast = c.host.find('.') != std::string::npos
                             ? std::stoi(c.host.substr(0, c.host.find('.'))) >= 224
                             : c.host.rfind("ff", 0) == 0;
  if (multicast && !zdlive_test::multicast_loopback_works(c.host, c.source))
    GTEST_SKIP() << "this host does not loop multicast back on lo (" << c.host << ")";
  if (!multicast && zdlive_test::free_udp_port(c.host) == 0)
    GTEST_SKIP() << "no " << c.host << " on this host";
  const Bytes ts = test_stream();
  const Output expected = file_output(ts);
  ASSERT_FALSE(expected.tables.empty());

  std::vector<std::string> options{"--json"};
  if (!c.interface.empty()) options.insert(options.end(), {"--interface", c.interface});
  Live live = start_live(options, c.url_head, c.host);
  ASSERT_TRUE(live.dump) << c.name;
  zdlive_test::UdpSender sender(c.host, live.port);
  ASSERT_TRUE(sender.ok());
  if (!c.source.empty()) {
    // From another address than the source joined: never received (it would count as a
    // datagram that is no RTP packet).
    zdlive_test::UdpSender stray(c.host, live.port, "127.0.0.2");
    ASSERT_TRUE(stray.send(Bytes(100, 0x00)));
  }
  send_stream(sender, ts, c.rtp, c.rtp);
  sleep_ms(100);
  const int status = live.dump->stop(SIGINT);
  const Output got = parse_output(live.dump->out());
  ASSERT_EQ(got.tables.size(), expected.tables.size()) << live.dump->err();
  for (size_t i = 0; i < got.tables.size(); ++i) EXPECT_EQ(got.tables[i], expected.tables[i]);

  const Json& s = got.summary;
  ASSERT_TRUE(s.is_object()) << live.dump->err();
  EXPECT_EQ(s["file"], c.url_head + ":" + std::to_string(live.port));
  for (const char* key : {"packets", "pids", "tables", "continuity_errors", "sections_dropped"})
    EXPECT_EQ(s[key], expected.summary[key]) << key;
  const Json& l = s["live"];
  EXPECT_EQ(l["protocol"], c.rtp ? "rtp" : "udp");
  EXPECT_EQ(l["datagrams"], (ts.size() / 188 + 6) / 7);
  EXPECT_EQ(l["rtp_lost"], c.rtp ? 1 : 0);
  EXPECT_EQ(l["not_whole_packets"], 0);
  EXPECT_EQ(l["rtp_invalid"], 0);
  EXPECT_EQ(l["overruns"], 0);
  EXPECT_EQ(s["errors"], c.rtp ? 1 : 0);
  EXPECT_EQ(status, c.rtp ? 1 : 0) << live.dump->err();
}

INSTANTIATE_TEST_SUITE_P(
    Loopback, LiveInput,
    testing::Values(Case{"UdpUnicast", "udp://127.0.0.1", "127.0.0.1", "", "", false},
                    Case{"UdpAnyAddress", "udp://", "127.0.0.1", "", "", false},
                    Case{"RtpUnicastIPv6", "rtp://[::1]", "::1", "", "", true},
                    Case{"UdpMulticast", "udp://239.255.42.7", "239.255.42.7", "lo", "", false},
                    Case{"RtpSourceSpecificMulticast", "rtp://127.0.0.1@232.1.42.7", "232.1.42.7",
                         "127.0.0.1", "127.0.0.1", true},
                    Case{"RtpMulticastIPv6", "rtp://[ff15::4207]", "ff15::4207", "lo", "", true}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// SIGINT and SIGTERM end the run cleanly: the summary and the TR 101 290 report are written and
// the exit status is that of the stream.
TEST(LiveInputCli, SignalsEndTheRunWithSummaryAndReport) {
  const Bytes ts = test_stream();
  for (int signal : {SIGINT, SIGTERM}) {
    Live live = start_live({"--tr101290"}, "udp://127.0.0.1", "127.0.0.1");
    ASSERT_TRUE(live.dump);
    zdlive_test::UdpSender sender("127.0.0.1", live.port);
    send_stream(sender, ts, false, false);
    sleep_ms(100);
    live.dump->stop(signal);
    const std::string out = live.dump->out();
    EXPECT_NE(out.find("summary\n  input: udp://127.0.0.1:" + std::to_string(live.port) + ", " +
                       std::to_string(ts.size()) + " bytes, 188-byte packets\n  live: udp, "),
              std::string::npos)
        << signal << "\n"
        << out;
    EXPECT_NE(out.find("  packets: " + std::to_string(ts.size() / 188) + "\n"), std::string::npos);
    EXPECT_NE(out.find("TR 101 290\n  1.1 TS_sync_loss"), std::string::npos) << signal;
    EXPECT_NE(out.find("2.6 CAT_error"), std::string::npos) << signal;
    EXPECT_NE(live.dump->err().find("receiving until interrupted"), std::string::npos);
  }
}

// --duration ends the run by itself: with datagrams, as a complete run (with --progress, a
// progress line a second on standard error, which is no terminal here); with none, the summary
// is written and the exit status says that nothing came (2).
TEST(LiveInputCli, DurationEndsTheRun) {
  const Bytes ts = test_stream();
  Live live =
      start_live({"--json", "--progress", "--duration", "1.1"}, "rtp://127.0.0.1", "127.0.0.1");
  ASSERT_TRUE(live.dump);
  EXPECT_NE(live.dump->err().find("receiving for 1.1 s"), std::string::npos);
  zdlive_test::UdpSender sender("127.0.0.1", live.port);
  send_stream(sender, ts, true, false);
  EXPECT_EQ(live.dump->wait(), 0) << live.dump->err();
  const Output got = parse_output(live.dump->out());
  EXPECT_EQ(got.summary["packets"], ts.size() / 188);
  EXPECT_GE(got.summary["live"]["seconds"].get<double>(), 1.1);
  const std::string err = live.dump->err();
  const std::string progress =
      " Mbit/s, " + std::to_string(ts.size() / 188) + " packets, 0 errors\n";
  EXPECT_NE(err.find("zederi9-dump: rtp://127.0.0.1:" + std::to_string(live.port) + ": "),
            std::string::npos);
  EXPECT_NE(err.find(progress), std::string::npos) << err;
  EXPECT_EQ(err.find('\r'), std::string::npos);

  Live idle = start_live({"--duration", "0.2"}, "udp://127.0.0.1", "127.0.0.1");
  ASSERT_TRUE(idle.dump);
  EXPECT_EQ(idle.dump->wait(), 2);
  EXPECT_NE(idle.dump->out().find("summary\n"), std::string::npos);
  EXPECT_NE(idle.dump->err().find("': nothing received\n"), std::string::npos);
}

// A bad URL, a port another socket holds and an unknown interface are one clear line each and
// exit status 2, with nothing on standard output.
TEST(LiveInputCli, SocketErrorsExitWith2) {
  const int holder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(holder, 0);
  sockaddr_storage a;
  socklen_t size = 0;
  uint16_t held = 0;
  for (int attempt = 0; attempt < 8 && held == 0; ++attempt) {
    const uint16_t port = zdlive_test::free_udp_port("127.0.0.1");
    ASSERT_TRUE(zdlive_test::socket_address("127.0.0.1", port, a, size));
    if (::bind(holder, reinterpret_cast<sockaddr*>(&a), size) == 0) held = port;
  }
  ASSERT_NE(held, 0);
  const std::string busy = "udp://127.0.0.1:" + std::to_string(held);
  struct Row {
    std::vector<std::string> args;
    std::string message;
  };
  for (const Row& row : {
           Row{{"udp://:70000"},
               "bad URL 'udp://:70000': port '70000' is not a number from 1 to 65535"},
           Row{{"rtp://ff15::1:5000"},
               "bad URL 'rtp://ff15::1:5000': an IPv6 address goes in brackets ([ff15::1])"},
           Row{{busy},
               "'" + busy + "': cannot receive on '127.0.0.1' port " + std::to_string(held) +
                   ": Address already in use"},
           Row{{"--interface", "zd-no-such0", "udp://239.255.42.8:5000"},
               "'udp://239.255.42.8:5000': --interface 'zd-no-such0': no such interface or "
               "address"},
           Row{{"udp://127.0.0.1@127.0.0.2:5000"},
               "'udp://127.0.0.1@127.0.0.2:5000': '127.0.0.2' is no multicast group: a source "
               "applies to one"},
       }) {
    Dump dump(row.args);
    EXPECT_EQ(dump.wait(), 2) << row.message;
    EXPECT_EQ(dump.err().substr(0, 14 + row.message.size()), "zederi9-dump: " + row.message);
    EXPECT_EQ(dump.out(), "");
  }
  ::close(holder);
}

// A stream sent once, then silence until --duration ends the run: the PAT missing for more than
// 0.5 s of arrival time is reported during the silence, in an interval of its own (with --interval,
// reported as it ends, though no packet came after the stream), and the run exits 1.
TEST(LiveInputCli, SilenceFiresTimeoutsAndEndsIntervals) {
  const Bytes ts = test_stream();
  Live live = start_live({"--json", "--tr101290", "--interval", "0.25", "--duration", "2.5"},
                         "udp://127.0.0.1", "127.0.0.1");
  ASSERT_TRUE(live.dump);
  zdlive_test::UdpSender sender("127.0.0.1", live.port);
  send_stream(sender, ts, false, false);
  EXPECT_EQ(live.dump->wait(), 1) << live.dump->err();
  std::istringstream lines(live.dump->out());
  std::optional<double> pat;  // when the PAT came
  double last_table = 0;      // when the last table came
  uint64_t packets = 0;
  std::vector<Json> pat_errors;  // the PAT_error record of each interval, then the whole input's
  for (std::string line; std::getline(lines, line);) {
    const Json j = Json::parse(line);
    if (j.contains("table")) last_table = std::max(last_table, j["time"].get<double>());
    if (j.value("table", "") == "pat" && !pat) pat = j["time"].get<double>();
    if (j.value("indicator", "") == "PAT_error") pat_errors.push_back(j);
    if (j.contains("summary")) packets = j["summary"]["packets"].get<uint64_t>();
  }
  ASSERT_TRUE(pat);
  ASSERT_EQ(packets, ts.size() / 188);
  ASSERT_GE(pat_errors.size(), 2u);
  const Json& whole = pat_errors.back();
  EXPECT_FALSE(whole.contains("interval"));
  ASSERT_GE(whole["count"].get<uint64_t>(), 1u);
  // Fired at a tick of the silence: past the PAT's limit, at the index of the last packet.
  EXPECT_GT(whole["first"]["time"].get<double>(), *pat + 0.5);
  EXPECT_EQ(whole["first"]["packet"].get<uint64_t>(), packets - 1);
  // The interval in which it fired was reported by itself: no packet came in it.
  bool reported = false;
  for (size_t i = 0; i + 1 < pat_errors.size(); ++i) {
    const Json& r = pat_errors[i];
    if (r["count"].get<uint64_t>() == 0) continue;
    reported = true;
    EXPECT_GT(r["interval"]["start"].get<double>(), last_table) << r;
    EXPECT_GE(r.value("time", 0.0), r["interval"]["end"].get<double>()) << r;
  }
  EXPECT_TRUE(reported);
}

}  // namespace
