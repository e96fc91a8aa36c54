/*
 * Turns DVB, GPS and Unix times and BCD fields into text or plain numbers. dvb_time and unix_time
 * both reduce their input to days since 1970-01-01, which civil_from_days makes a date and
 * iso_time writes out; gps_time goes through unix_time. Durations skip the calendar and go
 * straight to hh_mm_ss. No state is kept between calls.
 */
#include "timefmt.h"

#include <cstdio>

namespace zddump {

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civil_from_days(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  // Counts from 0000-03-01 instead, so that a leap day falls at the end of its year.
  z += 719468;
  // Division truncates toward zero; subtracting 146096 first rounds negative days down, which
  // keeps doe within 0 to 146096.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // mp counts months from March: for 1970-01-01 doy is 306, so mp is 10, m is 1 and d is 1, and
  // the year steps from 1969 to 1970.
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

unsigned bcd2(unsigned v) { return (v >> 4) * 10 + (v & 0x0F); }

// printf's "%02u" (and "%04u"), without parsing a format for each of the many times a dump
// writes.
void put_digits(std::string& out, uint64_t v, int width) {
  // 20 digits hold the largest uint64_t.
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  // width is a minimum: 100 hours are written as "100".
  for (int i = n; i < width; ++i) out += '0';
  while (n > 0) out += digits[--n];
}

// YYYY-MM-DDTHH:MM:SSZ, as "%04lld-%02u-%02uT%02u:%02u:%02uZ" writes it.
std::string iso_time(int64_t y, unsigned m, unsigned d, uint64_t h, uint64_t mi, uint64_t s) {
  std::string out;
  out.reserve(20);
  if (y < 0) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04lld", static_cast<long long>(y));
    out += buf;
  } else {
    put_digits(out, static_cast<uint64_t>(y), 4);
  }
  out += '-';
  put_digits(out, m, 2);
  out += '-';
  put_digits(out, d, 2);
  out += 'T';
  put_digits(out, h, 2);
  out += ':';
  put_digits(out, mi, 2);
  out += ':';
  put_digits(out, s, 2);
  out += 'Z';
  return out;
}

std::string hh_mm_ss(uint64_t h, uint64_t m, uint64_t s) {
  std::string out;
  out.reserve(8);
  put_digits(out, h, 2);
  out += ':';
  put_digits(out, m, 2);
  out += ':';
  put_digits(out, s, 2);
  return out;
}

}  // namespace

uint64_t bcd_value(uint64_t bcd, int digits) {
  uint64_t v = 0;
  for (int i = digits - 1; i >= 0; --i) v = v * 10 + ((bcd >> (4 * i)) & 0x0F);
  return v;
}

std::string unix_time(int64_t seconds) {
  // Rounds down before 1970 so that rest stays within 0 to 86399: -1 gives day -1 and rest 86399,
  // which is 1969-12-31T23:59:59Z.
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t rest = seconds - days * 86400;
  int64_t y;
  unsigned m, d;
  civil_from_days(days, y, m, d);
  return iso_time(y, m, d, static_cast<uint64_t>(rest / 3600),
                  static_cast<uint64_t>(rest / 60 % 60), static_cast<uint64_t>(rest % 60));
}

std::string dvb_time(uint64_t t) {
  if ((t & 0xFFFFFFFFFFull) == 0xFFFFFFFFFFull) return "undefined";
  const unsigned mjd = static_cast<unsigned>(t >> 24);
  const unsigned h = bcd2((t >> 16) & 0xFF), mi = bcd2((t >> 8) & 0xFF), s = bcd2(t & 0xFF);
  // MJD 40587 is 1970-01-01.
  int64_t days = static_cast<int64_t>(mjd) - 40587;
  int64_t y;
  unsigned m, d;
  civil_from_days(days, y, m, d);
  return iso_time(y, m, d, h, mi, s);
}

std::optional<int64_t> dvb_seconds(uint64_t t) {
  if ((t & 0xFFFFFFFFFFull) == 0xFFFFFFFFFFull) return std::nullopt;
  const int64_t days = static_cast<int64_t>(t >> 24) - 40587;
  // MJD 40588 at 01:00:00 gives 86400 + 3600 = 90000.
  return days * 86400 + bcd2((t >> 16) & 0xFF) * 3600 + bcd2((t >> 8) & 0xFF) * 60 + bcd2(t & 0xFF);
}

std::string bcd_duration(uint32_t v) {
  return hh_mm_ss(bcd2((v >> 16) & 0xFF), bcd2((v >> 8) & 0xFF), bcd2(v & 0xFF));
}

std::string seconds_duration(uint64_t s) { return hh_mm_ss(s / 3600, s / 60 % 60, s % 60); }

std::string gps_time(uint32_t gps_seconds, uint8_t gps_utc_offset) {
  // The GPS epoch, 1980-01-06T00:00:00Z, is 315964800 seconds after the Unix epoch.
  return unix_time(315964800ll + gps_seconds - gps_utc_offset);
}

}  // namespace zddump
