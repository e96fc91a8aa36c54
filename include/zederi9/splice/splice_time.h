/** @file
 * zederi9: the fields the SCTE 35 splice commands share (splice_time, break_duration), the
 * helpers a reader of cues needs (pts_adjustment, 90 kHz ticks in seconds) and the names of the
 * command types.
 *
 * Every typed command follows one pattern, over the command bytes that an SIS record keeps
 * (tables/sis.h):
 * - sectab_<command>_decode(p_sis): a new record, zero-filled and owned by the caller (release it
 *   with sectab_<command>_delete), or null when p_sis is null or encrypted, its
 *   splice_command_type is another one, its command bytes are not all there (fewer than
 *   splice_command_length), the fields run past them or leave some of them unread, or out of
 *   memory. The SIS record is not changed: its fixed fields and raw bytes stay as they are.
 * - sectab_<command>_generate(p_sis, p_command): writes the command's bytes into the SIS record
 *   (splice_command_type, splice_command_length and the bytes, as sectab_sis_command_set does);
 *   false, leaving the record unchanged, when an argument is null, the record holds an encrypted
 *   run, a count or the command's size does not fit its field, or out of memory. Reserved bits
 *   are written as ones.
 */
#ifndef ZEDERI9_SPLICE_SPLICE_TIME_H
#define ZEDERI9_SPLICE_SPLICE_TIME_H

#include "../common.h"

SECTAB_BEGIN_DECLS

/** splice_time(): a presentation time, or none (an immediate or unspecified time). */
typedef struct sectab_splice_time_s {
  bool b_time_specified; /**< time_specified_flag: i_pts_time is present */
  uint64_t i_pts_time;   /**< pts_time, 33 bits, in 90 kHz ticks; 0 without the flag. Add the
                              section's pts_adjustment (sectab_splice_pts_adjusted) for the time
                              in the stream's clock */
} sectab_splice_time_t;

/** break_duration(): how long a break lasts. */
typedef struct sectab_break_duration_s {
  bool b_auto_return;  /**< auto_return: the splicer returns by itself when the duration ends */
  uint64_t i_duration; /**< duration, 33 bits, in 90 kHz ticks */
} sectab_break_duration_t;

/** (i_pts_time + i_pts_adjustment) modulo 2^33: a splice time in the stream's clock. Only the
 * low 33 bits of each argument count. */
SECTAB_API uint64_t sectab_splice_pts_adjusted(uint64_t i_pts_time, uint64_t i_pts_adjustment);
/** A count of 90 kHz ticks in seconds (90000 ticks are one second). */
SECTAB_API double sectab_splice_ticks_to_seconds(uint64_t i_ticks);
/** The name of a splice_command_type: "splice_null", "splice_schedule", "splice_insert",
 * "time_signal", "bandwidth_reservation", "private_command", and "reserved" for the other
 * values. A static string, never null. */
SECTAB_API const char* sectab_splice_command_name(uint8_t i_splice_command_type);

SECTAB_END_DECLS

#endif
