// Messages and assertion reports. Every message is one format string carrying its own prefix;
// sectab_message filters by level before anything is formatted.
#pragma once

#include <zederi9/sectab.h>

namespace zd {

// Reports a failed precondition (expression text, source name, line) on standard error; false.
bool report_failed_check(const char* expression, const char* source, int line) noexcept;

// Returns the condition after reporting it when it failed, so callers write
// `if (!ZD_CHECK(...)) return failure;`. Inline: a check that holds costs a test, not a call.
inline bool check(bool ok, const char* expression, const char* source, int line) noexcept {
  if (ok) [[likely]]
    return true;
  return report_failed_check(expression, source, line);
}

}  // namespace zd

// Asserts an expression whose text is the report itself. `source` is the name of the file that
// speaks ("sectab", "tables/pat", ...).
#define ZD_CHECK(source, cond) ::zd::check(static_cast<bool>(cond), #cond, (source), __LINE__)
// Asserts a condition reported under an explicit text (used where generic code speaks for a
// table, whose record names differ).
#define ZD_CHECK_AS(source, cond, text) \
  ::zd::check(static_cast<bool>(cond), (text), (source), __LINE__)

#define ZD_ERROR_PREFIX "ravizeduz error (%s): "
#define ZD_DEBUG_PREFIX "ravizeduz debug (%s): "

// Whether a message of this level would be delivered (the filter of sectab_message): lets a hot
// path skip even the call and the gathering of its arguments.
inline bool zd_wants(const sectab_t* h, int level) noexcept {
  return h != nullptr && h->i_msg_level >= 0 && level <= h->i_msg_level;
}

// Level 0 and level 2 messages with a literal format after the prefix. Debug messages sit on the
// receive path of every section (the header check, "ignoring already decoded section"), so a
// handle that filters them out does not even call sectab_message.
#define ZD_ERROR(handle, speaker, fmt, ...)                       \
  sectab_message((handle), SECTAB_MSG_ERROR, ZD_ERROR_PREFIX fmt, \
                 (speaker)__VA_OPT__(, ) __VA_ARGS__)
#define ZD_DEBUG(handle, speaker, fmt, ...)                           \
  do {                                                                \
    if (zd_wants((handle), SECTAB_MSG_DEBUG))                         \
      sectab_message((handle), SECTAB_MSG_DEBUG, ZD_DEBUG_PREFIX fmt, \
                     (speaker)__VA_OPT__(, ) __VA_ARGS__);            \
  } while (0)
// The same filter for a debug message whose whole format is a shared constant.
#define ZD_DEBUG_MSG(handle, format, ...)                                \
  do {                                                                   \
    if (zd_wants((handle), SECTAB_MSG_DEBUG))                            \
      sectab_message((handle), SECTAB_MSG_DEBUG, (format), __VA_ARGS__); \
  } while (0)
