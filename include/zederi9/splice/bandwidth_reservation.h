/** @file
 * zederi9: the bandwidth_reservation command of SCTE 35 (splice_command_type 0x07), which
 * carries no field: it keeps a cue's place in a multiplex. Decoded and generated as
 * splice_time.h describes for every command.
 */
#ifndef ZEDERI9_SPLICE_BANDWIDTH_RESERVATION_H
#define ZEDERI9_SPLICE_BANDWIDTH_RESERVATION_H

#include "../tables/sis.h"
#include "splice_time.h"

SECTAB_BEGIN_DECLS

/** A bandwidth_reservation. The command has no bytes; C wants a member, which no byte depends
 * on. */
typedef struct sectab_bandwidth_reservation_s {
  uint8_t i_unused; /**< 0 in a decoded record; ignored by the generator */
} sectab_bandwidth_reservation_t;

/** A new record (caller's, sectab_bandwidth_reservation_delete) for an SIS record holding a
 * bandwidth_reservation of zero bytes; null otherwise (see splice_time.h). */
SECTAB_API sectab_bandwidth_reservation_t* sectab_bandwidth_reservation_decode(
    const sectab_sis_t* p_sis);
/** Makes p_sis carry a bandwidth_reservation: type 0x07, length 0. p_reservation may be null.
 * False when p_sis is null or holds an encrypted run, or out of memory. */
SECTAB_API bool sectab_bandwidth_reservation_generate(
    sectab_sis_t* p_sis, const sectab_bandwidth_reservation_t* p_reservation);
/** Releases a decoded record; null is accepted. */
SECTAB_API void sectab_bandwidth_reservation_delete(sectab_bandwidth_reservation_t* p_reservation);

SECTAB_END_DECLS

#endif
