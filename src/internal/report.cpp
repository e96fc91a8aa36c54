/*
 * Prints failed checks to standard error without aborting, so callers must stop themselves.
 */
#include "internal/report.h"

#include <cstdio>

#include "internal/byte_writer.h"

namespace zd {

bool report_failed_check(const char* expression, const char* source, int line) noexcept {
  std::fprintf(stderr, "zederi9: assertion failed in %s:%d: %s\n", source, line, expression);
  return false;
}

void report_overrun(const char* where, size_t position, size_t count, size_t capacity) noexcept {
  // The message gives size before offset, so count precedes position here, unlike the parameter
  // list.
  std::fprintf(
      stderr, "zederi9: assertion failed in %s: a write of %zu bytes at %zu exceeds capacity %zu\n",
      where, count, position, capacity);
}

}  // namespace zd
