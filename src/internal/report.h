// Messages and assertion reports. Every message is one format string carrying its own prefix;
// sectab_message filters by level before anything is formatted.
#pragma once

#include <zederi9/sectab.h>

namespace zd {

// Reports a failed precondition (expression text, source name, line) on standard error and
// returns the condition, so callers write `if (!ZD_CHECK(...)) return failure;`.
bool check(bool ok, const char* expression, const char* source, int line) noexcept;

}  // namespace zd

// Asserts an expression whose text is the report itself. `source` is the name of the file that
// speaks ("sectab", "tables/pat", ...).
#define ZD_CHECK(source, cond) ::zd::check(static_cast<bool>(cond), #cond, (source), __LINE__)
// Asserts a condition reported under an explicit text (used where generic code speaks for a
// table, whose record names differ).
#define ZD_CHECK_AS(source, cond, text) ::zd::check(static_cast<bool>(cond), (text), (source), __LINE__)

#define ZD_ERROR_PREFIX "ravizeduz error (%s): "
#define ZD_DEBUG_PREFIX "ravizeduz debug (%s): "

// Level 0 and level 2 messages with a literal format after the prefix.
#define ZD_ERROR(handle, speaker, fmt, ...) \
  sectab_message((handle), SECTAB_MSG_ERROR, ZD_ERROR_PREFIX fmt, (speaker)__VA_OPT__(, ) __VA_ARGS__)
#define ZD_DEBUG(handle, speaker, fmt, ...) \
  sectab_message((handle), SECTAB_MSG_DEBUG, ZD_DEBUG_PREFIX fmt, (speaker)__VA_OPT__(, ) __VA_ARGS__)

// Whether a message of this level would be delivered: lets a hot path skip even the call.
inline bool zd_wants(const sectab_t* h, int level) {
  return h->i_msg_level >= 0 && level <= h->i_msg_level;
}
