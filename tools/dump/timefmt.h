// Times, durations and BCD values as people read them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zddump {

// A DVB UTC time (40 bits: 16-bit MJD, then hours, minutes, seconds in BCD) as ISO 8601,
// "2026-12-22T12:45:00Z". An undefined time (all ones) gives "undefined".
std::string dvb_time(uint64_t mjd_bcd40);
// The same time as seconds since the Unix epoch; none for an undefined time.
std::optional<int64_t> dvb_seconds(uint64_t mjd_bcd40);
// A 24-bit BCD duration hhmmss as "hh:mm:ss".
std::string bcd_duration(uint32_t bcd24);
// Seconds as "hh:mm:ss" (hours may exceed 24).
std::string seconds_duration(uint64_t seconds);
// GPS seconds since 1980-01-06T00:00:00Z less the GPS-UTC offset, as ISO 8601.
std::string gps_time(uint32_t gps_seconds, uint8_t gps_utc_offset);
// Seconds since the Unix epoch as ISO 8601.
std::string unix_time(int64_t seconds);
// A packed BCD number of `digits` digits as its decimal value.
uint64_t bcd_value(uint64_t bcd, int digits);

}  // namespace zddump
