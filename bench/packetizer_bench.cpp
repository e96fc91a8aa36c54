// Packetizer throughput: MB/s of TS packets made from chains of 1024- and 4096-byte sections,
// aligned and packed, into a buffer and through a callback.
#include <benchmark/benchmark.h>
#include <zederi9/zederi9.h>

#include <vector>

namespace {

// Measures how fast chains of 64 equal-sized sections are cut into TS packets, once into a
// preallocated buffer and once through a callback. Both benchmarks build their chain before the
// timed loop, reuse it in each iteration, and free it afterwards. The rate comes from the packets
// of one pass times the iterations, so it counts whole packets, headers and stuffing included.
constexpr size_t kTs = SECTAB_TS_PACKET_SIZE;
constexpr int kSectionsPerChain = 64;

// A chain of long-form sections of `total` bytes each, built with their CRC_32.
sectab_psi_section_t* make_chain(size_t total) {
  sectab_psi_section_t* head = nullptr;
  // Points at the slot for the next section, so appending needs no walk and keeps the chain in
  // order of n.
  sectab_psi_section_t** link = &head;
  for (int n = 0; n < kSectionsPerChain; ++n) {
    sectab_psi_section_t* s = sectab_NewPSISection(static_cast<int>(total));
    if (s == nullptr) break;
    s->i_table_id = 0x4E;
    s->b_syntax_indicator = true;
    s->i_extension = static_cast<uint16_t>(n);
    s->b_current_next = true;
    // The long header takes 8 bytes and the CRC_32 4, so a 1024-byte section has 1012 bytes of
    // payload.
    s->p_payload_start = s->p_data + 8;
    for (size_t i = 0; i < total - 12; ++i)
      s->p_payload_start[i] = static_cast<uint8_t>(i * 31 + n);
    s->p_payload_end = s->p_payload_start + (total - 12);
    // The length leaves out the first 3 header bytes: 1021 for a section of 1024.
    s->i_length = static_cast<uint16_t>(total - 3);
    // Comes last because the CRC_32 covers the header and payload set above.
    sectab_BuildPSISection(nullptr, s);
    *link = s;
    link = &s->p_next;
  }
  return head;
}

// The packets made, as bytes_per_second and as an explicit MB/s counter (10^6 bytes).
void report_rate(benchmark::State& state, size_t packets) {
  const size_t bytes = packets * kTs;
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["MB/s"] =
      benchmark::Counter(static_cast<double>(bytes) / 1e6, benchmark::Counter::kIsRate);
}

sectab_packetize_mode_t mode_of(int64_t arg) {
  return arg != 0 ? SECTAB_PACKETIZE_PACKED : SECTAB_PACKETIZE_ALIGNED;
}

void BM_PacketizeIntoBuffer(benchmark::State& state) {
  sectab_psi_section_t* chain = make_chain(static_cast<size_t>(state.range(0)));
  const sectab_packetize_mode_t mode = mode_of(state.range(1));
  uint8_t counter = 0;
  size_t needed = 0;
  // A sizing pass without a buffer: it yields the packet count, which sizes the buffer and keeps
  // allocation out of the timing.
  sectab_PacketizeSections(chain, 0x0012, mode, &counter, nullptr, 0, &needed);
  std::vector<uint8_t> buffer(needed * kTs);
  for (auto _ : state) {
    size_t written = 0;
    sectab_PacketizeSections(chain, 0x0012, mode, &counter, buffer.data(), needed, &written);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  report_rate(state, needed * static_cast<size_t>(state.iterations()));
  state.counters["packets"] = static_cast<double>(needed);
  sectab_DeletePSISections(chain);
}

// Reads two bytes of each packet, so the callback does little work of its own.
bool consume(void* data, const uint8_t* packet) {
  auto* sum = static_cast<uint32_t*>(data);
  *sum += packet[3] + packet[187];
  return true;
}

void BM_PacketizeToCallback(benchmark::State& state) {
  sectab_psi_section_t* chain = make_chain(static_cast<size_t>(state.range(0)));
  const sectab_packetize_mode_t mode = mode_of(state.range(1));
  uint8_t counter = 0;
  size_t delivered = 0;
  uint32_t sum = 0;
  for (auto _ : state) {
    sectab_PacketizeSectionsToCallback(chain, 0x0012, mode, &counter, &consume, &sum, &delivered);
    benchmark::DoNotOptimize(sum);
  }
  report_rate(state, delivered * static_cast<size_t>(state.iterations()));
  sectab_DeletePSISections(chain);
}

// Arguments: section size in bytes, mode (0 aligned, 1 packed).
BENCHMARK(BM_PacketizeIntoBuffer)->ArgsProduct({{1024, 4096}, {0, 1}});
BENCHMARK(BM_PacketizeToCallback)->ArgsProduct({{1024, 4096}, {0, 1}});

}  // namespace
