/*
 * Reads and writes the PCR of transport packets and turns packet indexes into seconds.
 * StreamClock::tick passes a PCR to its PcrClock and takes over that clock's first rate; utc and
 * finish supply a rate from table times when none is known yet. The rate is fixed once, and at()
 * then chooses between it and the PCR clock. Ticks must come with rising indexes, since packet
 * distances are unsigned differences.
 */
#include "stream_clock.h"

namespace zddump {

PcrField read_pcr_field(const uint8_t* p) {
  PcrField f;
  if ((p[3] & 0x20) == 0) return f;
  const size_t length = p[4];
  // The length byte is p[4], so 183 is the largest that fits: 5 + 183 = 188.
  if (5 + length > 188) {
    f.ok = false;
    return f;
  }
  // With length 0 there is no flags byte, and p[5] already belongs to what follows the field.
  if (length >= 1) {
    f.discontinuity = (p[5] & 0x80) != 0;
    // PCR_flag: 33 bits of base, 6 reserved, 9 bits of extension (ISO/IEC 13818-1 2.4.3.5).
    if ((p[5] & 0x10) != 0 && length >= 7) {
      const uint64_t base = uint64_t{p[6]} << 25 | uint64_t{p[7]} << 17 | uint64_t{p[8]} << 9 |
                            uint64_t{p[9]} << 1 | uint64_t{p[10]} >> 7;
      const uint64_t extension = (uint64_t{p[10]} & 0x01) << 8 | p[11];
      // A base of 90000 with extension 0 gives 27000000 ticks, one second.
      f.pcr = base * 300 + extension;
    }
  }
  return f;
}

// Leaves the length byte and the flags in p[5] alone, so the caller sets those. The PCR must be
// below kPcrWrap, or its top bits are lost.
void write_pcr(uint8_t* p, uint64_t pcr) {
  const uint64_t base = pcr / 300, extension = pcr % 300;
  p[6] = static_cast<uint8_t>(base >> 25);
  p[7] = static_cast<uint8_t>(base >> 17);
  p[8] = static_cast<uint8_t>(base >> 9);
  p[9] = static_cast<uint8_t>(base >> 1);
  // 0x7E sets the six reserved bits between the last base bit and the top extension bit.
  p[10] = static_cast<uint8_t>((base & 1) << 7 | 0x7E | (extension >> 8));
  p[11] = static_cast<uint8_t>(extension);
}

void PcrClock::tick(uint64_t index, uint16_t pid, const PcrField& field) {
  if (field.pcr && (!pid_ || *pid_ == pid)) {
    if (!pid_) {
      pid_ = pid;
      first_index_ = index;
      base_ = 0;
    } else {
      // Adding the modulus first keeps the unsigned difference from underflowing: from kPcrWrap -
      // 100 to 200 is 300 ticks. A small step back becomes nearly the full 95443 seconds and so
      // fails the one-second test.
      const uint64_t delta = (*field.pcr + kPcrWrap - pcr_) % kPcrWrap;
      const double seconds = static_cast<double>(delta) / kPcrHz;
      const uint64_t packets = index - pcr_index_;
      if (!field.discontinuity && seconds <= 1.0 && packets > 0) {
        base_ += seconds;
        seconds_per_packet_ = seconds / static_cast<double>(packets);
      } else {
        base_ += seconds_per_packet_ * static_cast<double>(packets);
      }
    }
    // Stored after a jump too, so that the next interval is measured from the new PCR value.
    pcr_ = *field.pcr;
    pcr_index_ = index;
  }
  if (pid_) now_ = time_at(index);
}

const char* time_source_name(TimeSource source) {
  switch (source) {
    case TimeSource::pcr:
      return "pcr";
    case TimeSource::bitrate:
      return "bitrate";
    case TimeSource::arrival:
      break;
  }
  return "arrival";
}

void StreamClock::tick(uint64_t index, uint16_t pid, const PcrField& field) {
  pcr_.tick(index, pid, field);
  if (!has_rate() && pcr_.seconds_per_packet() > 0) {
    fix_rate(pcr_.seconds_per_packet(), index);
    rate_from_pcr_ = true;
  }
}

// A time earlier than the first one restarts the span at its packet.
void StreamClock::utc(uint64_t index, int64_t seconds, UtcSource source) {
  if (has_rate() || (utc_source_ && *utc_source_ != source)) return;
  utc_source_ = source;
  if (!utc_index_ || seconds < utc_first_) {
    utc_index_ = index;
    utc_first_ = seconds;
    return;
  }
  // A second time from the same packet would make the divisor zero.
  if (index <= *utc_index_) return;
  utc_last_index_ = index;
  utc_last_ = seconds;
  if (seconds - utc_first_ >= kUtcSpan)
    fix_rate(static_cast<double>(seconds - utc_first_) / static_cast<double>(index - *utc_index_),
             index);
}

void StreamClock::finish(uint64_t index) {
  // After a restart of the span the last time may predate its new start; the index test rejects
  // that pair.
  if (has_rate() || !utc_index_ || utc_last_index_ <= *utc_index_ || utc_last_ <= utc_first_)
    return;
  fix_rate(static_cast<double>(utc_last_ - utc_first_) /
               static_cast<double>(utc_last_index_ - *utc_index_),
           index);
}

void StreamClock::fix_rate(double seconds_per_packet, uint64_t index) {
  seconds_per_packet_ = seconds_per_packet;
  rate_index_ = index;
}

std::optional<StreamTime> StreamClock::at(uint64_t index) const {
  if (!has_rate()) return std::nullopt;
  const double by_rate = seconds_per_packet_ * static_cast<double>(index);
  if (!pcr_.started() || index < pcr_.first_index())
    return StreamTime{by_rate, TimeSource::bitrate};
  // Up to the second PCR, the PCR clock's interpolation is the first rate itself.
  if (index <= rate_index_)
    return StreamTime{by_rate, rate_from_pcr_ ? TimeSource::pcr : TimeSource::bitrate};
  // The rate came from UTC times and a second PCR has not set one yet, so the PCR clock would
  // stand still.
  if (pcr_.seconds_per_packet() <= 0) return StreamTime{by_rate, TimeSource::bitrate};
  // The PCR clock starts at 0, so the packets before its first PCR are added at the fixed rate:
  // 1000 packets at 0.0005 s and a clock time of 2 s give 2.5 s.
  return StreamTime{
      seconds_per_packet_ * static_cast<double>(pcr_.first_index()) + *pcr_.time_at(index),
      TimeSource::pcr};
}

}  // namespace zddump
