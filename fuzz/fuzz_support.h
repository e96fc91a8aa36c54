// What every fuzz target shares: a failed property ends the run as a crash, the library's
// assertion reports count as failures, and every message is checked as it is delivered.
#pragma once

#include <unistd.h>
#include <zederi9/zederi9.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zdfuzz {

// A property of the library that does not hold: print it and crash, so the fuzzer keeps the
// input and the replay test fails.
// It goes to file descriptor 2 directly: stderr may be the library's trapped stream.
[[noreturn]] inline void fail(const char* what) {
  static constexpr char kPrefix[] = "zederi9 fuzz: ";
  ssize_t ignored = ::write(2, kPrefix, sizeof kPrefix - 1);
  ignored = ::write(2, what, std::strlen(what));
  ignored = ::write(2, "\n", 1);
  static_cast<void>(ignored);
  std::abort();
}

inline void require(bool ok, const char* what) {
  if (!ok) fail(what);
}

// A row of a registry made from one of the library's lists, and whether the registry keeps it:
// a flag, since a function pointer cannot be compared in a constant expression under the
// sanitizers.
template <class Row>
struct ListRow {
  bool keep;
  Row row;
};

template <class Row, size_t N>
constexpr size_t kept_rows(const ListRow<Row> (&rows)[N]) {
  size_t n = 0;
  for (const ListRow<Row>& r : rows) n += r.keep ? 1 : 0;
  return n;
}

// The kept rows in list order, then the rows given after them.
template <size_t Count, class Row, size_t N, class... More>
constexpr std::array<Row, Count + sizeof...(More)> keep_rows(const ListRow<Row> (&rows)[N],
                                                             More... more) {
  std::array<Row, Count + sizeof...(More)> out{};
  size_t n = 0;
  for (const ListRow<Row>& r : rows)
    if (r.keep) out[n++] = r.row;
  ((out[n++] = more), ...);
  return out;
}

// The CRC-32/MPEG-2 of ISO/IEC 13818-1, bit by bit, independent of the library's table.
inline uint32_t crc32_update(uint32_t crc, uint8_t byte) {
  crc ^= static_cast<uint32_t>(byte) << 24;
  for (int b = 0; b < 8; ++b) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  return crc;
}
inline uint32_t crc32_of(const uint8_t* bytes, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = crc32_update(crc, bytes[i]);
  return crc;
}

// Whether a section carries a CRC_32 (ISO/IEC 13818-1, and the DVB short-form tables of
// ETSI EN 300 468: TDT 0x70, RST 0x71, ST 0x72 and DIT 0x7E carry none, the TOT 0x73 does).
constexpr bool carries_crc(uint8_t table_id, bool syntax) {
  if (table_id == 0x70 || table_id == 0x71 || table_id == 0x72 || table_id == 0x7E) return false;
  return syntax || table_id == 0x73;
}

// Whether a section ends with a CRC_32: the rule above, and the splice information section of
// SCTE 35, a short-form section that carries one all the same (its decoder checks it).
constexpr bool ends_with_crc(uint8_t table_id, bool syntax) {
  return carries_crc(table_id, syntax) || table_id == 0xFC;
}

// The library reports a broken precondition or internal invariant on standard error and goes
// on. No input may cause one, so while a target runs, the library's standard error goes to a
// buffer, and anything written there ends the run. The sanitizers and libFuzzer write to file
// descriptor 2 directly and are not affected.
class ReportTrap {
 public:
  ReportTrap() noexcept {
#if defined(__GLIBC__)
    buffer_ = open_memstream(&text_, &size_);
    if (buffer_ != nullptr) {
      saved_ = stderr;
      stderr = buffer_;
    }
#endif
  }
  ~ReportTrap() {
#if defined(__GLIBC__)
    if (buffer_ == nullptr) return;
    stderr = saved_;
    std::fclose(buffer_);
    if (size_ != 0) {
      std::fwrite(text_, 1, size_, stderr);
      fail("the library reported an assertion");
    }
    std::free(text_);
#endif
  }
  ReportTrap(const ReportTrap&) = delete;
  ReportTrap& operator=(const ReportTrap&) = delete;

 private:
  FILE* buffer_ = nullptr;
  FILE* saved_ = nullptr;
  char* text_ = nullptr;
  size_t size_ = 0;
};

// Every message is formatted from a format string that carries its own prefix: level 0 with
// "ravizeduz error (", level 2 with "ravizeduz debug (". Anything else is a wrong message.
// The number of errors (level 0 messages) the library has reported through check_message.
inline size_t& reported_errors() {
  static size_t count = 0;
  return count;
}

inline void check_message(sectab_t*, int level, const char* text) {
  require(text != nullptr, "a message without text");
  if (level == SECTAB_MSG_ERROR) ++reported_errors();
  static constexpr char kError[] = "ravizeduz error (";
  static constexpr char kDebug[] = "ravizeduz debug (";
  if (level == SECTAB_MSG_ERROR)
    require(std::strncmp(text, kError, sizeof kError - 1) == 0, "an error without its prefix");
  else if (level == SECTAB_MSG_DEBUG)
    require(std::strncmp(text, kDebug, sizeof kDebug - 1) == 0,
            "a debug message without its prefix");
  else
    fail("a message at a level the library never uses");
}

// A handle that formats and checks every message the library can emit.
inline sectab_t* new_handle() { return sectab_new(&check_message, SECTAB_MSG_DEBUG); }

}  // namespace zdfuzz
