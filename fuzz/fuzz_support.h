// What every fuzz target shares: a failed property ends the run as a crash, the library's
// assertion reports count as failures, and every message is checked as it is delivered.
#pragma once

#include <zederi9/zederi9.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zdfuzz {

// A property of the library that does not hold: print it and crash, so the fuzzer keeps the
// input and the replay test fails.
[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "zederi9 fuzz: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

inline void require(bool ok, const char* what) {
  if (!ok) fail(what);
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
inline void check_message(sectab_t*, int level, const char* text) {
  require(text != nullptr, "a message without text");
  static constexpr char kError[] = "ravizeduz error (";
  static constexpr char kDebug[] = "ravizeduz debug (";
  if (level == SECTAB_MSG_ERROR)
    require(std::strncmp(text, kError, sizeof kError - 1) == 0, "an error without its prefix");
  else if (level == SECTAB_MSG_DEBUG)
    require(std::strncmp(text, kDebug, sizeof kDebug - 1) == 0, "a debug message without its prefix");
  else
    fail("a message at a level the library never uses");
}

// A handle that formats and checks every message the library can emit.
inline sectab_t* new_handle() { return sectab_new(&check_message, SECTAB_MSG_DEBUG); }

}  // namespace zdfuzz
