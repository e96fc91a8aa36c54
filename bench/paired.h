// Pairing a benchmark row with a baseline in the same run: the row's kernel and the baseline's
// take turns, round by round, so a ratio between them holds on a noisy, shared machine.
#pragma once

#include <chrono>
#include <cstddef>

namespace zdbench {

using Clock = std::chrono::steady_clock;

// Seconds taken by `repeats` calls of kernel.
template <typename Kernel>
double seconds_for(const Kernel& kernel, size_t repeats = 1) {
  auto start = Clock::now();
  for (size_t r = 0; r < repeats; ++r) kernel();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The rounds of one kernel. A paired kernel runs a round whenever it has had less time than
// the row's own kernel (behind()), so each gets about the same share of the run, spread over
// all of it.
struct Rounds {
  double seconds = 0;
  size_t count = 0;
  void add(double s) { seconds += s, ++count; }
  double per_round() const { return count ? seconds / static_cast<double>(count) : 0; }
  bool behind(const Rounds& own) const { return seconds <= own.seconds; }
};

}  // namespace zdbench
