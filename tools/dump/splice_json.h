// SCTE 35 in the dump: the splice command of a splice information section decoded through the
// library's typed commands, and the 90 kHz values shown in ticks and seconds.
#pragma once

#include <zederi9/zederi9.h>

#include <cstdint>

#include "render.h"

namespace zddump {

// A 90 kHz count: {"ticks": n, "seconds": n / 90000}.
Json ticks_json(uint64_t ticks);

// The command of an SIS record as an object: "decoded" true and the command's fields when the
// library's decoder for its type takes it; otherwise "decoded" false and its bytes in hex
// ("bytes"; empty in an encrypted section, whose command is enciphered). Times are shown as
// received and adjusted by the section's pts_adjustment; utc_splice_time of a splice_schedule
// also in ISO 8601 with the GPS-UTC offset given.
Json splice_command_json(const sectab_sis_t& sis, uint8_t gps_utc_offset);

}  // namespace zddump
