// The report of a generator that checked its own output and found it wrong: five lines at
// level 0 in a frame 44 characters wide, the second saying what was found.
#pragma once

#include <zederi9/sectab.h>

#include <cstddef>
#include <initializer_list>

#include "internal/report.h"

namespace zd {

inline constexpr const char kFrameRule[] = "********************************************";
inline constexpr const char kFrameBug[] = "* THIS IS A BUG, PLEASE REPORT TO THE LIST *";
inline constexpr const char kFrameContact[] = "*  ---  the issue tracker of zederi9  ---  *";
static_assert(sizeof(kFrameRule) == 45 && sizeof(kFrameBug) == 45 && sizeof(kFrameContact) == 45,
              "every line of the self-check frame is 44 characters wide");

template <size_t N>
void report_self_check(sectab_t* h, const char* speaker, const char (&finding)[N]) noexcept {
  static_assert(N == 45, "every line of the self-check frame is 44 characters wide");
  for (const char* line :
       {kFrameRule, static_cast<const char*>(finding), kFrameBug, kFrameContact, kFrameRule})
    sectab_message(h, SECTAB_MSG_ERROR, ZD_ERROR_PREFIX "%s", speaker, line);
}

}  // namespace zd
