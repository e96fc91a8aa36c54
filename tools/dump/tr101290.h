// The TR 101 290 measuring core of the dump tool (ETSI TR 101 290, first and second priority):
// fed packet by packet, it measures each indicator over the whole input and reports, per
// indicator, how often it fired, its first and last occurrence (packet index, time) and the
// PIDs it concerns. Time is the stream's own, from the PCRs of the first PID that carries them
// (interpolated between PCRs by packet index), unless the caller gives an arrival time (live
// input). Sections are reassembled and their CRC_32 checked by the library; only the few header
// fields the measurement needs (sync byte, flags, continuity counter, PCR, PES PTS flag) are read
// from the packets. Memory is bounded by the PID space, whatever the input's length.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "render.h"

namespace zddump {

enum class Indicator {
  ts_sync_loss,                       // 1.1
  sync_byte_error,                    // 1.2
  pat_error,                          // 1.3
  continuity_count_error,             // 1.4
  pmt_error,                          // 1.5
  pid_error,                          // 1.6
  transport_error,                    // 2.1
  crc_error,                          // 2.2
  pcr_repetition_error,               // 2.3a
  pcr_discontinuity_indicator_error,  // 2.3b
  pts_error,                          // 2.5
  cat_error,                          // 2.6
};
constexpr size_t kIndicatorCount = 12;

// The number ("1.3"), the name ("PAT_error") and the priority of an indicator.
const char* indicator_number(Indicator i);
const char* indicator_name(Indicator i);
int indicator_priority(Indicator i);

// The thresholds, in seconds; the defaults are those of the standard, except the PID timeout,
// which the standard leaves to the user.
struct Tr101290Options {
  double pat_interval = 0.5;         // 1.3: longest gap between PAT sections
  double pmt_interval = 0.5;         // 1.5: longest gap between sections of each PMT
  double pid_timeout = 5.0;          // 1.6: longest silence of a PID a PMT refers to
  double pcr_repetition = 0.040;     // 2.3: longest gap between PCRs of a PCR_PID
  double pcr_discontinuity = 0.100;  // 2.3: largest PCR jump without discontinuity_indicator
  double pts_interval = 0.700;       // 2.5: longest gap between PTSs of an elementary stream
};

struct Occurrence {
  uint64_t packet = 0;
  std::optional<double> time;  // seconds of stream (or arrival) time; none before the first PCR
  uint16_t pid = 0;
};

struct IndicatorCount {
  uint64_t count = 0;
  Occurrence first;
  Occurrence last;
  std::bitset<8192> pids;  // every PID it concerned
};

class Tr101290 {
 public:
  explicit Tr101290(const Tr101290Options& options = {});
  ~Tr101290();
  Tr101290(const Tr101290&) = delete;
  Tr101290& operator=(const Tr101290&) = delete;

  // One 188-byte packet, with its index in the input; `arrival` (seconds) replaces the PCR
  // clock for live input.
  void push(const uint8_t* packet, uint64_t index, std::optional<double> arrival = std::nullopt);

  const IndicatorCount& count(Indicator indicator) const;
  // True when an indicator of the first priority fired.
  bool first_priority_fired() const;
  // The stream time of the last packet, when known.
  std::optional<double> now() const;

  // One record per indicator, in the standard's order (docs/dump-json-schema.md).
  Json records() const;
  // The same as text: one line per indicator.
  std::string report_text() const;

  struct State;  // opaque outside tr101290.cpp

 private:
  std::unique_ptr<State> state_;
};

}  // namespace zddump
