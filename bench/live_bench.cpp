// Live input at 1 Gbit/s on loopback: a sender thread sends RTP datagrams of 7 packets paced at
// 1 Gbit/s of transport stream; this thread alone (one core) receives them into the ring, takes
// them, removes the RTP header, checks the sequence and decodes every packet with the dump's
// core (the argument 1 adds the TR 101 290 measurement), as zederi9-dump does with udp:// and
// rtp:// input. Reported: the datagrams lost (gaps in the RTP sequence: the socket overflowed
// because the receiver fell behind), the ring's overruns, and the packets per second that taking,
// cutting and decoding sustain (packets over the time spent on them, receiving left out).
// The stream: a PAT and a PMT (video, audio) every 700 packets, the rest elementary stream
// packets, continuity counters running on; 16 rounds loop seamlessly.
#include <benchmark/benchmark.h>
#include <zederi9/zederi9.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include "dump/live_test_support.h"
#include "dump_core.h"
#include "live_input.h"
#include "tr101290.h"

namespace {

constexpr double kBitsPerSecond = 1e9;
constexpr size_t kPacketsPerDatagram = 7;
constexpr double kSecondsSent = 0.5;
constexpr uint16_t kPmtPid = 0x100, kVideoPid = 0x101, kAudioPid = 0x102;

zdlive_test::Bytes live_stream() {
  zdlive_test::Bytes ts;
  std::map<uint16_t, uint8_t> counters;
  sectab_t* h = sectab_new(nullptr, SECTAB_MSG_NONE);
  auto on_packet = [](void* data, const uint8_t* packet) {
    auto* out = static_cast<zdlive_test::Bytes*>(data);
    out->insert(out->end(), packet, packet + 188);
    return true;
  };
  auto es_packet = [&](uint16_t pid) {
    uint8_t p[188];
    std::memset(p, 0xA5, sizeof p);
    p[0] = 0x47;
    p[1] = static_cast<uint8_t>(pid >> 8);
    p[2] = static_cast<uint8_t>(pid);
    p[3] = static_cast<uint8_t>(0x10 | (counters[pid]++ & 0x0F));
    ts.insert(ts.end(), p, p + 188);
  };
  for (int round = 0; round < 16; ++round) {
    sectab_pat_t* pat = sectab_pat_new(1, 0, true);
    sectab_pat_program_add(pat, 1, kPmtPid);
    sectab_PacketizeSectionsToCallback(sectab_pat_sections_generate(h, pat, 0), 0x0000,
                                       SECTAB_PACKETIZE_PACKED, &counters[0x0000], on_packet, &ts,
                                       nullptr);
    sectab_pat_delete(pat);
    sectab_pmt_t* pmt = sectab_pmt_new(1, 0, true, kVideoPid);
    sectab_pmt_es_add(pmt, 0x1B, kVideoPid);
    sectab_pmt_es_add(pmt, 0x03, kAudioPid);
    sectab_PacketizeSectionsToCallback(sectab_pmt_sections_generate(h, pmt), kPmtPid,
                                       SECTAB_PACKETIZE_PACKED, &counters[kPmtPid], on_packet, &ts,
                                       nullptr);
    sectab_pmt_delete(pmt);
    for (int i = 0; i < 698; ++i) es_packet(i % 8 == 7 ? kAudioPid : kVideoPid);
  }
  sectab_delete(h);
  return ts;
}

void BM_LiveInput1Gbps(benchmark::State& state) {
  const bool measure = state.range(0) != 0;
  const std::vector<zdlive_test::Bytes> payloads =
      zdlive_test::datagrams_of(live_stream(), kPacketsPerDatagram);
  const double interval = kPacketsPerDatagram * 188 * 8 / kBitsPerSecond;
  const size_t to_send = static_cast<size_t>(kSecondsSent / interval);
  uint64_t lost = 0, overruns = 0, packets = 0, datagrams = 0;
  double busy = 0;     // seconds spent taking, cutting and decoding the datagrams
  double sending = 0;  // seconds the sender took: the rate really sent
  for (auto _ : state) {
    zddump::LiveUrl url;
    url.group = "127.0.0.1";
    url.rtp = true;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
      url.port = zdlive_test::free_udp_port("127.0.0.1");
      std::string error;
      fd = zddump::open_live_socket(url, "", error);
    }
    if (fd < 0) {
      state.SkipWithError("no UDP port on 127.0.0.1");
      return;
    }
    zddump::LiveReceiver receiver(fd);
    zddump::DumpCore core({}, nullptr, nullptr);
    zddump::Tr101290 tr;
    std::optional<double> arrival;
    uint64_t index = 0;
    zddump::DatagramSplitter splitter(true, [&](const uint8_t* packet) {
      core.push(packet);
      if (measure) tr.push(packet, index++, arrival);
    });
    std::atomic<bool> sent{false};
    std::thread sender([&] {
      zdlive_test::UdpSender out("127.0.0.1", url.port);
      const auto start = std::chrono::steady_clock::now();
      for (size_t i = 0; i < to_send; ++i) {
        const auto due =
            start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(interval * static_cast<double>(i)));
        while (std::chrono::steady_clock::now() < due) {
        }
        out.send(
            zdlive_test::rtp_datagram(static_cast<uint16_t>(i), payloads[i % payloads.size()]));
      }
      sending += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      sent = true;
    });
    // Until the sender is done and the socket stays empty for a while.
    int idle = 0;
    while (!sent || idle < 20) {
      const size_t n = receiver.receive(5);
      const auto begin = std::chrono::steady_clock::now();
      receiver.take(0, [&](const zddump::Datagram& d) {
        arrival = d.arrival;
        splitter.push(d.data, d.size, d.cut);
      });
      busy += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
      idle = n == 0 && sent ? idle + 1 : 0;
    }
    sender.join();
    // Datagrams missing at the end are lost too (the sequence shows only gaps before the last).
    const zddump::LiveCounters& c = splitter.counters();
    lost += c.rtp_lost + (to_send - c.datagrams - c.rtp_lost);
    overruns += receiver.overruns();
    packets += c.packets;
    datagrams += to_send;
    benchmark::DoNotOptimize(core.summary().packets);
  }
  state.counters["datagrams_sent"] = static_cast<double>(datagrams);
  state.counters["datagrams_lost"] = static_cast<double>(lost);
  state.counters["overruns"] = static_cast<double>(overruns);
  state.counters["Mbit_per_s_sent"] =
      static_cast<double>(datagrams) * kPacketsPerDatagram * 188 * 8 / sending / 1e6;
  // The rate the decoding side could keep up with, from the time it really took.
  state.counters["packets_per_s"] = busy > 0 ? static_cast<double>(packets) / busy : 0;
  state.counters["Mbit_per_s_capacity"] =
      busy > 0 ? static_cast<double>(packets) * 188 * 8 / busy / 1e6 : 0;
}
BENCHMARK(BM_LiveInput1Gbps)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(4)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
