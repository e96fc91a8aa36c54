// The resident memory of zederi9-dump over a long input: generates a transport stream of the
// given size on the fly and pipes it into the program (its output to /dev/null), then reports
// the program's peak resident set (getrusage of the child). Not a timed test: the figure is
// the one the documentation holds the tool to (a few MB, whatever the input's length).
//
//   zd_dump_rss PROGRAM [MEGABYTES [OPTION...]]     e.g. zd_dump_rss zederi9-dump 1024 --json
//
// The stream: one program whose video PID carries a PCR every 20 packets at 40 Mbit/s; a PAT,
// a PMT, an SDT of 16 services, present/following EITs of each service and a TDT every 1,000
// packets, each round a new version of every table (32 versions in turn) and a new time, so the
// tool decodes, times and writes records all along.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zederi9/zederi9.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "stream_clock.h"

namespace {

using Packet = std::array<uint8_t, 188>;
constexpr uint16_t kVideoPid = 0x0101;
constexpr uint16_t kServices = 16;
constexpr int kVersions = 32;
constexpr size_t kRoundPackets = 1000;
constexpr double kBitrate = 40e6;

// The packets of one round's tables, each PID's continuity counters carried from round to round.
struct Tables {
  std::vector<Packet> packets;
  std::map<uint16_t, uint8_t> counters;
  sectab_t* handle = sectab_new(nullptr, SECTAB_MSG_NONE);
  ~Tables() { sectab_delete(handle); }

  void add(uint16_t pid, sectab_psi_section_t* chain) {
    if (chain == nullptr) return;
    sectab_PacketizeSectionsToCallback(chain, pid, SECTAB_PACKETIZE_PACKED, &counters[pid],
                                       &Tables::on_packet, this, nullptr);
    sectab_DeletePSISections(chain);
  }
  static bool on_packet(void* data, const uint8_t* packet) {
    auto* self = static_cast<Tables*>(data);
    self->packets.emplace_back();
    std::memcpy(self->packets.back().data(), packet, 188);
    return true;
  }
};

// MJD 61000 plus seconds, as 16-bit MJD and 6 BCD digits.
uint64_t utc(uint64_t seconds) {
  auto bcd = [](uint64_t v) { return (v / 10) << 4 | (v % 10); };
  const uint64_t day = seconds / 86400, s = seconds % 86400;
  return (61000 + day) << 24 | bcd(s / 3600) << 16 | bcd(s / 60 % 60) << 8 | bcd(s % 60);
}

void add_round(Tables& t, uint8_t version, uint64_t seconds) {
  sectab_pat_t* pat = sectab_pat_new(1, version, true);
  sectab_pat_program_add(pat, 1, 0x0100);
  t.add(0x0000, sectab_pat_sections_generate(t.handle, pat, 0));
  sectab_pat_delete(pat);

  sectab_pmt_t* pmt = sectab_pmt_new(1, version, true, kVideoPid);
  sectab_pmt_es_add(pmt, 0x1B, kVideoPid);
  t.add(0x0100, sectab_pmt_sections_generate(t.handle, pmt));
  sectab_pmt_delete(pmt);

  sectab_sdt_t* sdt = sectab_sdt_new(0x42, 1, version, true, 1);
  for (uint16_t s = 1; s <= kServices; ++s) {
    sectab_sdt_service_t* service = sectab_sdt_service_add(sdt, s, true, true, 4, false);
    const std::string name = "Service " + std::to_string(s);
    std::vector<uint8_t> d = {0x01, 0x00, static_cast<uint8_t>(name.size())};
    d.insert(d.end(), name.begin(), name.end());
    sectab_sdt_service_descriptor_add(service, 0x48, static_cast<uint8_t>(d.size()), d.data());
  }
  t.add(0x0011, sectab_sdt_sections_generate(t.handle, sdt));
  sectab_sdt_delete(sdt);

  for (uint16_t s = 1; s <= kServices; ++s) {
    sectab_eit_t* pf = sectab_eit_new(0x4E, s, version, true, 1, 1, 0, 0x4E);
    for (uint16_t e = 0; e < 2; ++e) {
      sectab_eit_event_t* event =
          sectab_eit_event_add(pf, e + 1, utc(seconds + e * 1800u), 0x003000, 4, false, 0);
      // short_event_descriptor: language, event name, no text (ETSI EN 300 468 6.2.37).
      const std::string name = "Event of the half hour";
      std::vector<uint8_t> d = {'e', 'n', 'g', static_cast<uint8_t>(name.size())};
      d.insert(d.end(), name.begin(), name.end());
      d.push_back(0);
      sectab_eit_event_descriptor_add(event, 0x4D, static_cast<uint8_t>(d.size()), d.data());
    }
    t.add(0x0012, sectab_eit_sections_generate(t.handle, pf, 0x4E));
    sectab_eit_delete(pf);
  }

  sectab_tot_t* tdt = sectab_tot_new(0x70, 0, 0, true, utc(seconds));
  t.add(0x0014, sectab_tot_sections_generate(t.handle, tdt));
  sectab_tot_delete(tdt);
}

// A video packet, with a PCR in its adaptation field when given one.
Packet video_packet(uint8_t counter, const uint64_t* pcr) {
  Packet p;
  p.fill(0xFF);
  p[0] = 0x47;
  p[1] = kVideoPid >> 8;
  p[2] = kVideoPid & 0xFF;
  p[3] = static_cast<uint8_t>((pcr ? 0x30 : 0x10) | counter);
  if (pcr) {
    p[4] = 7;
    p[5] = 0x10;
    zddump::write_pcr(p.data(), *pcr);
  }
  return p;
}

bool write_all(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s PROGRAM [MEGABYTES [OPTION...]]\n", argv[0]);
    return 2;
  }
  const uint64_t megabytes = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1024;
  const uint64_t total = megabytes << 20;

  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return 2;
  const pid_t child = ::fork();
  if (child < 0) return 2;
  if (child == 0) {
    ::dup2(pipe_fds[0], STDIN_FILENO);
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    std::FILE* null = std::freopen("/dev/null", "w", stdout);
    (void)null;
    std::vector<char*> args = {argv[1]};
    for (int i = 3; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(const_cast<char*>("-"));
    args.push_back(nullptr);
    ::execvp(argv[1], args.data());
    std::perror("exec");
    std::_Exit(127);
  }
  ::close(pipe_fds[0]);

  const auto start = std::chrono::steady_clock::now();
  const double seconds_per_packet = 188 * 8 / kBitrate;
  std::vector<uint8_t> chunk;
  uint64_t written = 0, index = 0, round = 0;
  uint8_t video_counter = 0;
  Tables tables;
  bool ok = true;
  while (ok && written < total) {
    tables.packets.clear();
    add_round(tables, static_cast<uint8_t>(round % kVersions), round);
    ++round;
    chunk.clear();
    for (size_t i = 0; i < kRoundPackets; ++i, ++index) {
      Packet p;
      if (i < tables.packets.size()) {
        p = tables.packets[i];
      } else {
        const uint64_t pcr =
            static_cast<uint64_t>(static_cast<double>(index) * seconds_per_packet * 27e6);
        p = video_packet(video_counter, index % 20 == 0 ? &pcr : nullptr);
        video_counter = (video_counter + 1) & 0x0F;
      }
      chunk.insert(chunk.end(), p.begin(), p.end());
    }
    ok = write_all(pipe_fds[1], chunk.data(), chunk.size());
    written += chunk.size();
  }
  ::close(pipe_fds[1]);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%s:", argv[1]);
  for (int i = 3; i < argc; ++i) std::printf(" %s", argv[i]);
  std::printf(" %.0f MB piped in %.1f s, exit status %d, max RSS %ld KB\n",
              static_cast<double>(written) / (1 << 20), elapsed,
              WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss);
  return ok && WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? 0 : 1;
}
