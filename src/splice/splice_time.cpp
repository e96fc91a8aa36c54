// The helpers a reader of SCTE 35 cues needs, and the names of the command types.
#include <zederi9/splice/splice_time.h>

#include "splice/splice_common.h"

extern "C" {

// Offers stateless helpers for cue times and command types.
SECTAB_API uint64_t sectab_splice_pts_adjusted(uint64_t i_pts_time, uint64_t i_pts_adjustment) {
  // Masking the sum wraps it at 33 bits as the PTS clock does: 0x1FFFFFFFF + 2 gives 1.
  return ((i_pts_time & zd::splice::kPts33) + (i_pts_adjustment & zd::splice::kPts33)) &
         zd::splice::kPts33;
}

SECTAB_API double sectab_splice_ticks_to_seconds(uint64_t i_ticks) {
  // PTS ticks run at 90 kHz, so 45000 ticks are 0.5 s.
  return static_cast<double>(i_ticks) / 90000.0;
}

SECTAB_API const char* sectab_splice_command_name(uint8_t i_splice_command_type) {
  switch (i_splice_command_type) {
    case 0x00:
      return "splice_null";
    case 0x04:
      return "splice_schedule";
    case 0x05:
      return "splice_insert";
    case 0x06:
      return "time_signal";
    case 0x07:
      return "bandwidth_reservation";
    case 0xFF:
      return "private_command";
    // Covers 0x01 to 0x03 and 0x08 to 0xFE.
    default:
      return "reserved";
  }
}

}  // extern "C"
