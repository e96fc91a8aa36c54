/** @file
 * zederi9: the splice_null command of SCTE 35 (splice_command_type 0x00), which carries no
 * field: a cue that only brings its descriptors, or a heartbeat. Decoded and generated as
 * splice_time.h describes for every command.
 */
#ifndef ZEDERI9_SPLICE_SPLICE_NULL_H
#define ZEDERI9_SPLICE_SPLICE_NULL_H

#include "../tables/sis.h"
#include "splice_time.h"

SECTAB_BEGIN_DECLS

/** A splice_null. The command has no bytes; C wants a member, which no byte depends on. */
typedef struct sectab_splice_null_s {
  uint8_t i_unused; /**< 0 in a decoded record; ignored by the generator */
} sectab_splice_null_t;

/** A new record (caller's, sectab_splice_null_delete) for an SIS record holding a splice_null of
 * zero bytes; null otherwise (see splice_time.h). */
SECTAB_API sectab_splice_null_t* sectab_splice_null_decode(const sectab_sis_t* p_sis);
/** Makes p_sis carry a splice_null: type 0x00, length 0. p_null may be null. False when p_sis is
 * null or holds an encrypted run, or out of memory. */
SECTAB_API bool sectab_splice_null_generate(sectab_sis_t* p_sis,
                                            const sectab_splice_null_t* p_null);
/** Releases a decoded record; null is accepted. */
SECTAB_API void sectab_splice_null_delete(sectab_splice_null_t* p_null);

SECTAB_END_DECLS

#endif
