// Service information benchmarks: an EIT schedule carousel (many sub-tables on one PID, 4 KB
// sections, several descriptors per event) pushed in the steady state of a receiver (every
// version already delivered) and with a new version each round (full decoding); the
// demultiplexer's lookup with 1, 16 and 256 sub-tables on one PID; and the generation of a large
// SDT, of an EIT schedule sub-table and of a large NIT.
//
// Each receive row is paired, round by round in the same run, with a bare loop that only copies
// the same section bytes out of the same packets and computes the same CRC_32s (zd::crc32):
// - bytes_per_second: the row's own rate of packets (the Time column is the row's own time per
//   pass; the CPU column also counts the paired rounds and means nothing here);
// - x_copy_crc: the row's rate as a fraction of the bare loop's;
// - allocs/section: heap allocations made during the row's own passes, per section pushed.
// Run: build/release/bench/zd_bench --benchmark_filter='Eit|Demux|Generate'
#include <benchmark/benchmark.h>
#include <zederi9/zederi9.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "alloc_count.h"
#include "internal/crc32.h"
#include "paired.h"

namespace {

using Packet = std::array<uint8_t, 188>;

constexpr uint16_t kEitPid = 0x12;
constexpr int kServices = 16;
constexpr int kEventsPerService = 60;

// An event as a schedule carries it: short and extended event, content and parental rating.
void add_event(sectab_eit_t* eit, uint16_t id) {
  static const std::vector<uint8_t> text = [] {
    std::vector<uint8_t> t(220);
    for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>('a' + i % 26);
    return t;
  }();
  sectab_eit_event_t* e =
      sectab_eit_event_add(eit, id, 0xE4A5000000u + id * 0x100u, 0x003000, 1, false, 0);
  sectab_eit_event_descriptor_add(e, 0x4D, 40, text.data());
  sectab_eit_event_descriptor_add(e, 0x4E, 220, text.data());
  sectab_eit_event_descriptor_add(e, 0x54, 2, text.data());
  sectab_eit_event_descriptor_add(e, 0x55, 4, text.data());
}

sectab_eit_t* schedule(uint16_t service, uint8_t version, int events = kEventsPerService) {
  sectab_eit_t* eit = sectab_eit_new(0x50, service, version, true, 0x0001, 0x0022, 0, 0x50);
  for (int i = 0; i < events; ++i) add_event(eit, static_cast<uint16_t>(i));
  return eit;
}

bool keep_packet(void* packets, const uint8_t* p) {
  Packet copy;
  std::memcpy(copy.data(), p, copy.size());
  static_cast<std::vector<Packet>*>(packets)->push_back(copy);
  return true;
}

// What the bare loop does with one packet: copy these section bytes, and compute the CRC_32 of
// the section when they end it.
struct Piece {
  const uint8_t* bytes;
  size_t size;
  bool ends_section;
};

// The packets of one pass of a carousel, the sizes of the sections they carry, and the bare
// loop's pieces of them.
struct Pass {
  std::vector<Packet> packets;
  std::vector<size_t> section_sizes;
  std::vector<Piece> pieces;  // point into packets
  size_t sections() const { return section_sizes.size(); }
  size_t bytes() const { return packets.size() * sizeof(Packet); }
};

// Cuts the packets into the bare loop's pieces, as a receiver follows them, once and outside
// the timing. The packetizer writes no adaptation field and stuffs a packet's tail with 0xFF.
void cut_pieces(Pass& pass) {
  size_t section = 0, left = 0;  // the section in progress and its bytes still to come
  for (const Packet& p : pass.packets) {
    size_t pos = 4;
    if (p[1] & 0x40) pos += 1 + (left == 0 ? p[4] : 0);
    while (pos < p.size() && section < pass.sections()) {
      if (left == 0) {
        if (p[pos] == 0xFF) break;
        left = pass.section_sizes[section];
      }
      const size_t take = std::min(left, p.size() - pos);
      left -= take;
      pass.pieces.push_back({p.data() + pos, take, left == 0});
      pos += take;
      if (left == 0) ++section;
    }
  }
}

// Every service's schedule, one service after the other, `repeats` times, packed into packets.
Pass carousel(int services, int events, uint8_t version, int repeats = 1) {
  Pass pass;
  uint8_t counter = 0;
  for (int round = 0; round < repeats; ++round) {
    for (int service = 1; service <= services; ++service) {
      sectab_eit_t* eit = schedule(static_cast<uint16_t>(service), version, events);
      sectab_psi_section_t* chain = sectab_eit_sections_generate(nullptr, eit, 0x50);
      for (auto* s = chain; s; s = s->p_next) pass.section_sizes.push_back(3u + s->i_length);
      sectab_PacketizeSectionsToCallback(chain, kEitPid, SECTAB_PACKETIZE_PACKED, &counter,
                                         &keep_packet, &pass.packets, nullptr);
      sectab_DeletePSISections(chain);
      sectab_eit_delete(eit);
    }
  }
  cut_pieces(pass);
  return pass;
}

// The bare loop: the same section bytes copied into one section buffer, and the same CRCs.
void copy_and_crc(const Pass& pass, uint8_t* section) {
  size_t fill = 0;
  for (const Piece& piece : pass.pieces) {
    std::memcpy(section + fill, piece.bytes, piece.size);
    fill += piece.size;
    if (piece.ends_section) {
      benchmark::DoNotOptimize(zd::crc32(section, fill));
      fill = 0;
    }
  }
  benchmark::ClobberMemory();
}

struct EitReceiver {
  explicit EitReceiver(int services) {
    sectab_AttachDemux(handle, nullptr, nullptr);
    for (int service = 1; service <= services; ++service)
      sectab_eit_attach(handle, 0x50, static_cast<uint16_t>(service), &on_eit, this);
  }
  ~EitReceiver() {
    sectab_DetachDemux(handle);
    sectab_delete(handle);
  }
  static void on_eit(void* self, sectab_eit_t* eit) {
    ++static_cast<EitReceiver*>(self)->tables;
    sectab_eit_delete(eit);
  }
  // Pushes a pass, its continuity counters following on from the previous pass.
  void push(std::vector<Packet>& packets) {
    for (Packet& p : packets) {
      p[3] = static_cast<uint8_t>((p[3] & 0xF0) | counter);
      counter = static_cast<uint8_t>((counter + 1) & 0x0F);
      sectab_packet_push(handle, p.data());
    }
  }
  sectab_t* handle = sectab_new(nullptr, SECTAB_MSG_ERROR);
  uint8_t counter = 0;
  size_t tables = 0;
};

// One round is one pass, taken in turn from passes; the bare loop runs on the same pass whenever
// it has had less time than the receiver.
void run_paired(benchmark::State& state, EitReceiver& r, std::vector<Pass>& passes) {
  std::vector<uint8_t> section(4096);
  zdbench::Rounds own, bare;
  size_t allocations = 0, sections = 0, bytes = 0, i = 0;
  const size_t tables_before = r.tables;
  for (auto _ : state) {
    Pass& pass = passes[i++ % passes.size()];
    const size_t before = zdbench::allocations();
    const double t = zdbench::seconds_for([&] { r.push(pass.packets); });
    allocations += zdbench::allocations() - before;
    state.SetIterationTime(t);
    own.add(t);
    sections += pass.sections();
    bytes += pass.bytes();
    if (bare.behind(own))
      bare.add(zdbench::seconds_for([&] { copy_and_crc(pass, section.data()); }));
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(static_cast<int64_t>(bytes / sizeof(Packet)));  // packets
  state.counters["sections/s"] =
      benchmark::Counter(static_cast<double>(sections), benchmark::Counter::kIsRate);
  state.counters["tables/s"] = benchmark::Counter(static_cast<double>(r.tables - tables_before),
                                                  benchmark::Counter::kIsRate);
  state.counters["x_copy_crc"] = bare.per_round() / own.per_round();
  if (zdbench::allocations_counted())
    state.counters["allocs/section"] =
        static_cast<double>(allocations) / static_cast<double>(sections ? sections : 1);
}

// Steady state: every sub-table's version was delivered before timing starts; each section is
// reassembled, checked, looked up, header-checked and ignored as already decoded.
void BM_PushEitScheduleCarouselRepeated(benchmark::State& state) {
  std::vector<Pass> passes;
  passes.push_back(carousel(kServices, kEventsPerService, 1));
  EitReceiver r(kServices);
  r.push(passes[0].packets);
  run_paired(state, r, passes);
}
BENCHMARK(BM_PushEitScheduleCarouselRepeated)->UseManualTime();

// Every pass carries the other of two versions: each sub-table is gathered, decoded and
// delivered in full, and released by the callback.
void BM_PushEitScheduleCarouselNewVersions(benchmark::State& state) {
  std::vector<Pass> passes;
  passes.push_back(carousel(kServices, kEventsPerService, 1));
  passes.push_back(carousel(kServices, kEventsPerService, 2));
  EitReceiver r(kServices);
  run_paired(state, r, passes);
}
BENCHMARK(BM_PushEitScheduleCarouselNewVersions)->UseManualTime();

// ---------------------------------------------------------------------------------------------
// The demultiplexer's lookup stays a walk of its list, newest entry first: with sub-tables
// attached for services 1 to N, a section of service s walks N - s + 1 entries, (N + 1) / 2 on
// average over the carousel.

constexpr int kLookupSections = 256;

// Steady state with short sections (an empty schedule, 18 bytes, several in a packet), so the
// walk weighs as much as it can against the rest of the path; every service repeated until a
// pass holds 256 sections.
void BM_DemuxLookupRepeated(benchmark::State& state) {
  const int services = static_cast<int>(state.range(0));
  std::vector<Pass> passes;
  passes.push_back(carousel(services, 0, 1, std::max(1, kLookupSections / services)));
  EitReceiver r(services);
  r.push(passes[0].packets);
  run_paired(state, r, passes);
}
BENCHMARK(BM_DemuxLookupRepeated)->Arg(1)->Arg(16)->Arg(256)->UseManualTime();

// The lookup alone: sectab_demuxGetSubDec for every attached key in turn.
void BM_DemuxGetSubDec(benchmark::State& state) {
  const int services = static_cast<int>(state.range(0));
  EitReceiver r(services);
  auto* demux = reinterpret_cast<sectab_demux_t*>(r.handle->p_decoder);
  uint16_t service = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sectab_demuxGetSubDec(demux, 0x50, service));
    service = static_cast<uint16_t>(service % services + 1);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));  // lookups
  state.counters["entries/lookup"] = (services + 1) / 2.0;
}
BENCHMARK(BM_DemuxGetSubDec)->Arg(1)->Arg(16)->Arg(256);

// ---------------------------------------------------------------------------------------------

template <class Generate>
void run_generation(benchmark::State& state, Generate generate) {
  size_t bytes = 0, sections = 0;
  for (auto _ : state) {
    sectab_psi_section_t* chain = generate();
    for (auto* s = chain; s; s = s->p_next) {
      bytes += 3u + s->i_length;
      ++sections;
    }
    sectab_DeletePSISections(chain);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));  // tables
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["sections/s"] =
      benchmark::Counter(static_cast<double>(sections), benchmark::Counter::kIsRate);
  state.counters["sections"] =
      static_cast<double>(sections) / static_cast<double>(state.iterations());
}

// 300 services, each with a service descriptor and a CA identifier: about 8 sections.
void BM_GenerateLargeSdt(benchmark::State& state) {
  sectab_sdt_t* sdt = sectab_sdt_new(0x42, 0x0001, 3, true, 0x0022);
  const uint8_t service[] = {0x01, 0x07, 'P', 'r', 'o', 'v', 'i', 'd', 'r', 0x0A,
                             'S',  'e',  'r', 'v', 'i', 'c', 'e', ' ', '0', '1'};
  const uint8_t ca[] = {0x01, 0x00, 0x05, 0x00};
  for (uint16_t i = 0; i < 300; ++i) {
    sectab_sdt_service_t* sv = sectab_sdt_service_add(sdt, static_cast<uint16_t>(0x100 + i),
                                                      i % 2 == 0, true, 4, i % 3 == 0);
    sectab_sdt_service_descriptor_add(sv, 0x48, sizeof service, service);
    sectab_sdt_service_descriptor_add(sv, 0x53, sizeof ca, ca);
  }
  run_generation(state, [&] { return sectab_sdt_sections_generate(nullptr, sdt); });
  sectab_sdt_delete(sdt);
}
BENCHMARK(BM_GenerateLargeSdt);

// One schedule sub-table of 60 events with four descriptors each: about 4 sections of 4 KB.
void BM_GenerateEitSchedule(benchmark::State& state) {
  sectab_eit_t* eit = schedule(1, 5);
  run_generation(state, [&] { return sectab_eit_sections_generate(nullptr, eit, 0x50); });
  sectab_eit_delete(eit);
}
BENCHMARK(BM_GenerateEitSchedule);

// A NIT of 200 transport streams, each with a delivery system and a service list descriptor,
// behind a network name: about 6 sections.
void BM_GenerateLargeNit(benchmark::State& state) {
  sectab_nit_t* nit = sectab_nit_new(0x40, 0x3001, 2, true, 0x3001);
  const uint8_t name[] = {'N', 'e', 't', 'w', 'o', 'r', 'k', ' ', 'o', 'n', 'e'};
  sectab_nit_descriptor_add(nit, 0x40, sizeof name, name);
  const uint8_t delivery[] = {0x01, 0x17, 0x50, 0x00, 0xFF, 0xF2, 0x02, 0x75, 0x00, 0x00, 0x2F};
  const uint8_t services[] = {0x00, 0x01, 0x01, 0x00, 0x02, 0x01, 0x00, 0x03, 0x16};
  for (uint16_t i = 0; i < 200; ++i) {
    sectab_nit_ts_t* ts = sectab_nit_ts_add(nit, static_cast<uint16_t>(0x10 + i), 0x3001);
    sectab_nit_ts_descriptor_add(ts, 0x44, sizeof delivery, delivery);
    sectab_nit_ts_descriptor_add(ts, 0x41, sizeof services, services);
  }
  run_generation(state, [&] { return sectab_nit_sections_generate(nullptr, nit, 0x40); });
  sectab_nit_delete(nit);
}
BENCHMARK(BM_GenerateLargeNit);

}  // namespace
