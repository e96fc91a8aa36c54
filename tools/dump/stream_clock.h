// The stream's own clock, for the dump tool's cores: the PCRs of the first PID that carries
// them, interpolated between PCRs by packet index (the TR 101 290 measurement reads its times
// from it), and for the records of the tables the time of any packet in seconds from the start
// of the input, by that clock where the stream has PCRs and otherwise by the packet index at
// the transport rate the stream shows (between its first two PCRs, or between its UTC times:
// DVB TDT and TOT, ATSC STT).
#pragma once

#include <cstdint>
#include <optional>

namespace zddump {

inline constexpr double kPcrHz = 27'000'000.0;
inline constexpr uint64_t kPcrWrap = (uint64_t{1} << 33) * 300;  // the 42-bit PCR's modulus

// The fields of a packet's adaptation field the clock reads (ISO/IEC 13818-1 2.4.3.4): the
// PCR, in 27 MHz ticks, and the discontinuity_indicator. An adaptation field that runs past
// the packet is not read (ok false).
struct PcrField {
  bool ok = true;
  bool discontinuity = false;
  std::optional<uint64_t> pcr;
};
PcrField read_pcr_field(const uint8_t* packet);
// Writes a PCR (27 MHz ticks) into the 6 bytes of an adaptation field that has one, packet[6]
// to packet[11]: for the streams the tests and the benchmarks build.
void write_pcr(uint8_t* packet, uint64_t pcr);

// Stream time from the PCRs of the first PID that carries them: 0 at its first PCR, then the
// last PCR plus the packets since at the rate measured between its last two PCRs. A jump (a
// discontinuity_indicator, more than a second) or a step back keeps the time running from where
// it was at the last rate.
class PcrClock {
 public:
  // One packet, with its index in the input (only those carrying a PCR change the clock).
  void tick(uint64_t index, uint16_t pid, const PcrField& field);
  // The time of the last packet ticked; none before the first PCR.
  std::optional<double> now() const { return now_; }
  // The time of a packet from the last PCR at its rate; none before the first PCR.
  std::optional<double> time_at(uint64_t index) const {
    if (!pid_) return std::nullopt;
    return base_ +
           seconds_per_packet_ * (static_cast<double>(index) - static_cast<double>(pcr_index_));
  }
  bool started() const { return pid_.has_value(); }
  uint64_t first_index() const { return first_index_; }
  // Seconds per packet between the last two PCRs; 0 until the second.
  double seconds_per_packet() const { return seconds_per_packet_; }

 private:
  std::optional<uint16_t> pid_;
  uint64_t first_index_ = 0;
  double base_ = 0;         // time at the last PCR
  uint64_t pcr_ = 0;        // that PCR
  uint64_t pcr_index_ = 0;  // its packet
  double seconds_per_packet_ = 0;
  std::optional<double> now_;
};

// When a record happened: seconds from the start of the input, and how they were found.
enum class TimeSource : uint8_t {
  pcr,      // by the PCR clock, from the first PCR on
  bitrate,  // by the packet index at the measured transport rate
  arrival,  // live input: the packet's arrival, from the start of reception
};
const char* time_source_name(TimeSource source);

struct StreamTime {
  double seconds = 0;
  TimeSource source = TimeSource::pcr;
};

// The time of every packet from the start of the input. The transport rate is the first one
// measured: between the first two PCRs of the clock PID, or, in a stream without PCRs, between
// two UTC times at least kUtcSpan seconds apart (at the end of the input, any span of a second
// or more). Until it is known, the times of the packets seen so far are not known either;
// from then on, at() gives them for every packet: up to the packet at which the rate was found
// by that rate (which is the PCRs' own interpolation up to the second PCR), after it by the PCR
// clock from its last PCR, or by the rate in a stream without PCRs.
class StreamClock {
 public:
  static constexpr int64_t kUtcSpan = 10;

  // A packet carrying a PCR (the others need not be ticked).
  void tick(uint64_t index, uint16_t pid, const PcrField& field);
  // A time (seconds) that the stream carried in the packet of this index, and the kind of
  // table that carried it (DVB TDT and TOT, or ATSC STT): the clock reads the kind it met
  // first, as two of them need not agree.
  enum class UtcSource : uint8_t { dvb, atsc };
  void utc(uint64_t index, int64_t seconds, UtcSource source);
  // The end of the input, after the packet of this index.
  void finish(uint64_t index);

  bool has_rate() const { return seconds_per_packet_ > 0; }
  std::optional<StreamTime> at(uint64_t index) const;
  const PcrClock& pcr() const { return pcr_; }

 private:
  void fix_rate(double seconds_per_packet, uint64_t index);

  PcrClock pcr_;
  double seconds_per_packet_ = 0;  // the first measured rate; 0 until then
  uint64_t rate_index_ = 0;        // the packet at which it was found
  bool rate_from_pcr_ = false;
  std::optional<UtcSource> utc_source_;
  std::optional<uint64_t> utc_index_;
  int64_t utc_first_ = 0;
  uint64_t utc_last_index_ = 0;
  int64_t utc_last_ = 0;
};

}  // namespace zddump
