/** @file
 * zederi9: the time_signal command of SCTE 35 (splice_command_type 0x06): one splice_time, to
 * which the section's descriptors (segmentation descriptors, mostly) attach their meaning.
 * Decoded and generated as splice_time.h describes for every command.
 */
#ifndef ZEDERI9_SPLICE_TIME_SIGNAL_H
#define ZEDERI9_SPLICE_TIME_SIGNAL_H

#include "../tables/sis.h"
#include "splice_time.h"

SECTAB_BEGIN_DECLS

/** A time_signal. */
typedef struct sectab_time_signal_s {
  sectab_splice_time_t splice_time; /**< splice_time() */
} sectab_time_signal_t;

/** A new record (caller's, sectab_time_signal_delete) for an SIS record holding a time_signal;
 * null otherwise (see splice_time.h). */
SECTAB_API sectab_time_signal_t* sectab_time_signal_decode(const sectab_sis_t* p_sis);
/** Makes p_sis carry the time_signal *p_signal: type 0x06, 5 bytes with a time, 1 without.
 * False as splice_time.h says. */
SECTAB_API bool sectab_time_signal_generate(sectab_sis_t* p_sis,
                                            const sectab_time_signal_t* p_signal);
/** Releases a decoded record; null is accepted. */
SECTAB_API void sectab_time_signal_delete(sectab_time_signal_t* p_signal);

SECTAB_END_DECLS

#endif
