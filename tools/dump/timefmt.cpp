#include "timefmt.h"

#include <cstdio>

namespace zddump {

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civil_from_days(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  if (m <= 2) ++y;
}

unsigned bcd2(unsigned v) { return (v >> 4) * 10 + (v & 0x0F); }

}  // namespace

uint64_t bcd_value(uint64_t bcd, int digits) {
  uint64_t v = 0;
  for (int i = digits - 1; i >= 0; --i) v = v * 10 + ((bcd >> (4 * i)) & 0x0F);
  return v;
}

std::string unix_time(int64_t seconds) {
  int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
  int64_t rest = seconds - days * 86400;
  int64_t y;
  unsigned m, d;
  civil_from_days(days, y, m, d);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ",
                static_cast<long long>(y), m, d, static_cast<long long>(rest / 3600),
                static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
  return buf;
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
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02u:%02u:%02uZ", static_cast<long long>(y), m,
                d, h, mi, s);
  return buf;
}

std::optional<int64_t> dvb_seconds(uint64_t t) {
  if ((t & 0xFFFFFFFFFFull) == 0xFFFFFFFFFFull) return std::nullopt;
  const int64_t days = static_cast<int64_t>(t >> 24) - 40587;
  return days * 86400 + bcd2((t >> 16) & 0xFF) * 3600 + bcd2((t >> 8) & 0xFF) * 60 + bcd2(t & 0xFF);
}

std::string bcd_duration(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", bcd2((v >> 16) & 0xFF), bcd2((v >> 8) & 0xFF),
                bcd2(v & 0xFF));
  return buf;
}

std::string seconds_duration(uint64_t s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(s / 3600),
                static_cast<unsigned long long>(s / 60 % 60),
                static_cast<unsigned long long>(s % 60));
  return buf;
}

std::string gps_time(uint32_t gps_seconds, uint8_t gps_utc_offset) {
  // The GPS epoch, 1980-01-06T00:00:00Z, is 315964800 seconds after the Unix epoch.
  return unix_time(315964800ll + gps_seconds - gps_utc_offset);
}

}  // namespace zddump
