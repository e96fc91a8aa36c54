// The CRC-32/MPEG-2 forms on section-sized buffers (188, 1024 and 4096 bytes).
//
// Every row is timed against the byte-table form and a plain copy of the same bytes in the same
// run, interleaved round by round, so the ratios hold on a noisy machine:
// - bytes_per_second: the row's own rate (the Time column is the row's own time per round of
//   16 KB; the CPU column also counts the paired rounds and means nothing here);
// - x_bytewise: how many times faster than the byte-table form on the same bytes;
// - x_memcpy: the row's rate as a fraction of copying the same bytes.
// Run: build/release/bench/zd_bench --benchmark_filter=Crc
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "internal/crc32.h"
#include "paired.h"

namespace {

using zdbench::Rounds;
using zdbench::seconds_for;
using CrcForm = uint32_t (*)(const uint8_t*, size_t, uint32_t) noexcept;

// Bytes covered by one timed round: large enough that reading the clock costs nothing, small
// enough that the buffer stays in the first-level cache, as a section does in a reassembler.
constexpr size_t kRoundBytes = 16384;
constexpr size_t kLine = 64;

// One row: a CRC form, or the copy itself when form is null.
void Crc(benchmark::State& state, CrcForm form) {
  const auto size = static_cast<size_t>(state.range(0));
  // Source and copy target both start on a cache line, one line apart beyond the source: the
  // string-copy instructions of some CPUs slow down by an order of magnitude when the two sit
  // an odd distance apart (4112 bytes, as two malloc'd 4 KB buffers often do), which would
  // flatter the ratios to the copy.
  std::vector<uint8_t> storage(2 * size + 3 * kLine);
  const size_t lead = (kLine - reinterpret_cast<uintptr_t>(storage.data()) % kLine) % kLine;
  uint8_t* data = storage.data() + lead;
  uint8_t* target = data + (size + kLine - 1) / kLine * kLine + kLine;
  std::mt19937 gen(1);
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(gen());
  const size_t repeats = std::max<size_t>(1, kRoundBytes / size);

  auto bytewise = [&] { benchmark::DoNotOptimize(zd::crc32_bytewise(data, size)); };
  auto copy = [&] {
    std::memcpy(target, data, size);
    benchmark::ClobberMemory();
  };
  auto own = [&] {
    if (form == nullptr) return copy();
    benchmark::DoNotOptimize(form(data, size, 0xFFFFFFFFu));
  };

  Rounds mine, reference, copies;
  for (auto _ : state) {
    double t = seconds_for(own, repeats);
    state.SetIterationTime(t);
    mine.add(t);
    if (reference.behind(mine)) reference.add(seconds_for(bytewise, repeats));
    if (copies.behind(mine)) copies.add(seconds_for(copy, repeats));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * repeats * size));
  state.counters["x_bytewise"] = reference.per_round() / mine.per_round();
  state.counters["x_memcpy"] = copies.per_round() / mine.per_round();
  if (form == zd::crc32_clmul && !zd::crc32_clmul_supported())
    state.SetLabel("no PCLMULQDQ here: slicing");
}

uint32_t bytewise_form(const uint8_t* data, size_t size, uint32_t crc) noexcept {
  return zd::crc32_bytewise(data, size, crc);
}

#define ZD_CRC_SIZES ->Arg(188)->Arg(1024)->Arg(4096)->UseManualTime()
BENCHMARK_CAPTURE(Crc, Memcpy, nullptr) ZD_CRC_SIZES;
BENCHMARK_CAPTURE(Crc, Bytewise, bytewise_form) ZD_CRC_SIZES;
BENCHMARK_CAPTURE(Crc, Slicing, zd::crc32_slicing) ZD_CRC_SIZES;
BENCHMARK_CAPTURE(Crc, Clmul, zd::crc32_clmul) ZD_CRC_SIZES;
BENCHMARK_CAPTURE(Crc, Chosen, zd::crc32) ZD_CRC_SIZES;
#undef ZD_CRC_SIZES

}  // namespace
