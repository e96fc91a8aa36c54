// The TR 101 290 measuring core of the dump tool (ETSI TR 101 290, first and second priority,
// and the SI indicators of the third): fed packet by packet, it measures each indicator over
// the whole input, and over each interval when asked, and reports, per indicator, how often it
// fired, its first and last occurrence (packet index, time) and the PIDs it concerns. Time is the
// stream's own, from the PCRs of the first PID that carries them (interpolated between PCRs by
// packet index), unless the caller gives an arrival time (live input). Sections are reassembled and
// their CRC_32 checked by the library; only the few header fields the measurement needs (sync byte,
// flags, continuity counter, PCR, PES PTS flag) are read from the packets. Memory is bounded by the
// PID space and the number of SI sections watched, whatever the input's length.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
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
  pcr_accuracy_error,                 // 2.4
  pts_error,                          // 2.5
  cat_error,                          // 2.6
  nit_error,                          // 3.1: a table_id on PID 0x0010 that does not belong there
  // 3.2 SI_repetition_error, one row per table (in the order of SiTable)
  si_repetition_nit_actual,
  si_repetition_nit_other,
  si_repetition_bat,
  si_repetition_sdt_actual,
  si_repetition_sdt_other,
  si_repetition_eit_pf_actual,
  si_repetition_eit_pf_other,
  si_repetition_eit_schedule_actual,
  si_repetition_eit_schedule_other,
  si_repetition_tdt,
  si_repetition_tot,
  sdt_error,  // 3.5: a table_id on PID 0x0011 that does not belong there
  eit_error,  // 3.6: a table_id on PID 0x0012 that does not belong there
};
constexpr size_t kIndicatorCount = 27;

// The number ("1.3"), the name ("PAT_error") and the priority of an indicator; the SI table of
// a 3.2 row ("SDT_actual"), null for the others.
const char* indicator_number(Indicator i);
const char* indicator_name(Indicator i);
int indicator_priority(Indicator i);
const char* indicator_table(Indicator i);

// The SI tables whose repetition is measured (3.2), each on its DVB SI PID.
enum class SiTable {
  nit_actual,           // 0x40 on 0x0010
  nit_other,            // 0x41 on 0x0010
  bat,                  // 0x4A on 0x0011
  sdt_actual,           // 0x42 on 0x0011
  sdt_other,            // 0x46 on 0x0011
  eit_pf_actual,        // 0x4E on 0x0012
  eit_pf_other,         // 0x4F on 0x0012
  eit_schedule_actual,  // 0x50 to 0x5F on 0x0012
  eit_schedule_other,   // 0x60 to 0x6F on 0x0012
  tdt,                  // 0x70 on 0x0014
  tot,                  // 0x73 on 0x0014
};
constexpr size_t kSiTableCount = 11;

// "NIT_actual", "EIT_pf_other", ...; and back, ignoring case.
const char* si_table_name(SiTable t);
std::optional<SiTable> si_table_from_name(const std::string& name);
Indicator si_repetition_indicator(SiTable t);

// The longest time within which each section of a table must come again, and the shortest
// time before the same section may come again, in seconds.
struct SiInterval {
  double max;
  double min;
};
// ETSI TR 101 290's intervals (5.2.3), in the order of SiTable.
constexpr std::array<SiInterval, kSiTableCount> kSiIntervals = {{
    {10.0, 0.025},  // NIT_actual
    {10.0, 0.025},  // NIT_other
    {10.0, 0.025},  // BAT
    {2.0, 0.025},   // SDT_actual
    {10.0, 0.025},  // SDT_other
    {2.0, 0.025},   // EIT_pf_actual
    {10.0, 0.025},  // EIT_pf_other
    {10.0, 0.025},  // EIT_schedule_actual
    {10.0, 0.025},  // EIT_schedule_other
    {30.0, 0.025},  // TDT
    {30.0, 0.025},  // TOT
}};

// The thresholds, in seconds; the defaults are those of the standard, except the PID timeout,
// which the standard leaves to the user.
struct Tr101290Options {
  double pat_interval = 0.5;         // 1.3: longest gap between PAT sections
  double pmt_interval = 0.5;         // 1.5: longest gap between sections of each PMT
  double pid_timeout = 5.0;          // 1.6: longest silence of a PID a PMT refers to
  double pcr_repetition = 0.040;     // 2.3: longest gap between PCRs of a PCR_PID
  double pcr_discontinuity = 0.100;  // 2.3: largest PCR jump without discontinuity_indicator
  double pts_interval = 0.700;       // 2.5: longest gap between PTSs of an elementary stream
  double pcr_accuracy = 500e-9;      // 2.4: largest PCR error against the measured bitrate
  std::array<SiInterval, kSiTableCount> si = kSiIntervals;  // 3.2
  // A report for each interval of this many seconds (stream time for a file, arrival time for
  // live input), besides the whole input's; 0: none.
  double interval = 0;
};

// Sets one SI interval from "TABLE=S" (a table name of si_table_from_name, S seconds: above 0
// for a maximum, 0 or more for a minimum); false with a message when the text is not one.
bool parse_si_interval(const std::string& text, bool minimum, Tr101290Options& options,
                       std::string& error);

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
using IndicatorCounts = std::array<IndicatorCount, kIndicatorCount>;

// An interval of the report: its number from 0 and its bounds in seconds, [start, end).
struct IntervalSpan {
  uint64_t index = 0;
  double start = 0;
  double end = 0;
};

// One record per indicator, in the standard's order (docs/dump-json-schema.md), each with the
// interval when there is one; and the same as text, one line per indicator.
Json tr101290_records(const IndicatorCounts& counts, const IntervalSpan* interval = nullptr);
std::string tr101290_text(const IndicatorCounts& counts, const IntervalSpan* interval = nullptr);

// Receives the counts of each interval as it ends (options.interval).
using IntervalSink = std::function<void(const IntervalSpan&, const IndicatorCounts&)>;

class Tr101290 {
 public:
  explicit Tr101290(const Tr101290Options& options = {}, IntervalSink on_interval = nullptr);
  ~Tr101290();
  Tr101290(const Tr101290&) = delete;
  Tr101290& operator=(const Tr101290&) = delete;

  // One 188-byte packet, with its index in the input; `arrival` (seconds) replaces the PCR
  // clock for live input.
  void push(const uint8_t* packet, uint64_t index, std::optional<double> arrival = std::nullopt);
  // No packet came up to `arrival` (seconds, the clock of push's arrivals; live input only): the
  // clock moves on, the interval that ended is reported and the gaps past their limits fire (a
  // silent PID, PAT, PMT or SI table), at the index of the last packet. Nothing before the
  // first packet with an arrival time, nor for a time before the clock's.
  void tick(double arrival);
  // The end of the input: the interval still open is reported.
  void finish();

  const IndicatorCount& count(Indicator indicator) const;
  const IndicatorCounts& counts() const;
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
