// Service information benchmarks: an EIT schedule carousel (many sub-tables on one PID, 4 KB
// sections, several descriptors per event) pushed in the steady state of a receiver (every
// version already delivered) and with a new version each round (full decoding), and the
// generation of a large SDT and of an EIT schedule sub-table.
#include <benchmark/benchmark.h>
#include <zederi9/zederi9.h>

#include <array>
#include <cstring>
#include <vector>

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
  sectab_eit_event_t* e = sectab_eit_event_add(eit, id, 0xE4A5000000u + id * 0x100u, 0x003000, 1,
                                               false, 0);
  sectab_eit_event_descriptor_add(e, 0x4D, 40, text.data());
  sectab_eit_event_descriptor_add(e, 0x4E, 220, text.data());
  sectab_eit_event_descriptor_add(e, 0x54, 2, text.data());
  sectab_eit_event_descriptor_add(e, 0x55, 4, text.data());
}

sectab_eit_t* schedule(uint16_t service, uint8_t version) {
  sectab_eit_t* eit = sectab_eit_new(0x50, service, version, true, 0x0001, 0x0022, 0, 0x50);
  for (int i = 0; i < kEventsPerService; ++i) add_event(eit, static_cast<uint16_t>(i));
  return eit;
}

bool keep_packet(void* packets, const uint8_t* p) {
  Packet copy;
  std::memcpy(copy.data(), p, copy.size());
  static_cast<std::vector<Packet>*>(packets)->push_back(copy);
  return true;
}

// The packets of one pass of the carousel: every service's sections, one service after the other.
std::vector<Packet> carousel(uint8_t version, size_t* sections) {
  std::vector<Packet> packets;
  uint8_t counter = 0;
  for (int service = 1; service <= kServices; ++service) {
    sectab_eit_t* eit = schedule(static_cast<uint16_t>(service), version);
    sectab_psi_section_t* chain = sectab_eit_sections_generate(nullptr, eit, 0x50);
    for (auto* s = chain; s; s = s->p_next) ++*sections;
    sectab_PacketizeSectionsToCallback(chain, kEitPid, SECTAB_PACKETIZE_PACKED, &counter,
                                       &keep_packet, &packets, nullptr);
    sectab_DeletePSISections(chain);
    sectab_eit_delete(eit);
  }
  return packets;
}

struct EitReceiver {
  EitReceiver() {
    sectab_AttachDemux(handle, nullptr, nullptr);
    for (int service = 1; service <= kServices; ++service)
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
  void push(std::vector<Packet>& pass) {
    for (Packet& p : pass) {
      p[3] = static_cast<uint8_t>((p[3] & 0xF0) | counter);
      counter = static_cast<uint8_t>((counter + 1) & 0x0F);
      sectab_packet_push(handle, p.data());
    }
  }
  sectab_t* handle = sectab_new(nullptr, SECTAB_MSG_ERROR);
  uint8_t counter = 0;
  size_t tables = 0;
};

void report(benchmark::State& state, size_t packets, size_t sections, size_t tables) {
  const auto passes = static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * packets));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * packets * 188));
  state.counters["sections/s"] = benchmark::Counter(passes * static_cast<double>(sections),
                                                    benchmark::Counter::kIsRate);
  state.counters["tables/s"] =
      benchmark::Counter(static_cast<double>(tables), benchmark::Counter::kIsRate);
}

// Steady state: every sub-table's version was delivered before timing starts; each section is
// checked and ignored.
void BM_PushEitScheduleCarouselRepeated(benchmark::State& state) {
  size_t sections = 0;
  std::vector<Packet> pass = carousel(1, &sections);
  EitReceiver r;
  r.push(pass);
  const size_t delivered = r.tables;
  for (auto _ : state) r.push(pass);
  report(state, pass.size(), sections, r.tables - delivered);
}
BENCHMARK(BM_PushEitScheduleCarouselRepeated);

// Every pass carries the other of two versions: each sub-table is gathered, decoded and
// delivered in full.
void BM_PushEitScheduleCarouselNewVersions(benchmark::State& state) {
  size_t sections = 0;
  std::vector<Packet> passes[2] = {carousel(1, &sections), carousel(2, &sections)};
  sections /= 2;
  EitReceiver r;
  size_t i = 0;
  for (auto _ : state) r.push(passes[i++ & 1]);
  report(state, passes[0].size(), sections, r.tables);
}
BENCHMARK(BM_PushEitScheduleCarouselNewVersions);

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
  state.counters["sections"] = static_cast<double>(sections) / static_cast<double>(state.iterations());
}

// 300 services, each with a service descriptor and a CA identifier: about 8 sections.
void BM_GenerateLargeSdt(benchmark::State& state) {
  sectab_sdt_t* sdt = sectab_sdt_new(0x42, 0x0001, 3, true, 0x0022);
  const uint8_t service[] = {0x01, 0x07, 'P', 'r', 'o', 'v', 'i', 'd', 'r',
                             0x0A, 'S', 'e', 'r', 'v', 'i', 'c', 'e', ' ', '0', '1'};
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

}  // namespace
