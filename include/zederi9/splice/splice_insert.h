/** @file
 * zederi9: the splice_insert command of SCTE 35 (splice_command_type 0x05): an out of network
 * or return point for the whole programme or per component, at a splice_time or immediately,
 * with an optional break_duration. Decoded and generated as splice_time.h describes for every
 * command.
 */
#ifndef ZEDERI9_SPLICE_SPLICE_INSERT_H
#define ZEDERI9_SPLICE_SPLICE_INSERT_H

#include "../tables/sis.h"
#include "splice_time.h"

SECTAB_BEGIN_DECLS

/** One component of a component splice (program_splice_flag 0). */
typedef struct sectab_splice_insert_component_s {
  uint8_t i_component_tag;          /**< component_tag (the stream_identifier of the PMT) */
  sectab_splice_time_t splice_time; /**< splice_time(); not on the wire with splice_immediate */
  struct sectab_splice_insert_component_s* p_next; /**< next component, in wire order */
} sectab_splice_insert_component_t;

/** A splice_insert. A cancelled event (b_splice_event_cancel) carries only its id: every field
 * after the flag reads 0 and is not written. The record owns its components. */
typedef struct sectab_splice_insert_s {
  uint32_t i_splice_event_id;       /**< splice_event_id */
  bool b_splice_event_cancel;       /**< splice_event_cancel_indicator */
  bool b_out_of_network;            /**< out_of_network_indicator */
  bool b_program_splice;            /**< program_splice_flag: one time for the whole programme */
  bool b_duration;                  /**< duration_flag: break_duration is present */
  bool b_splice_immediate;          /**< splice_immediate_flag: no splice_time is carried */
  bool b_event_id_compliance;       /**< event_id_compliance_flag (a reserved bit, 1, before the
                                         2022 edition) */
  sectab_splice_time_t splice_time; /**< with b_program_splice and not b_splice_immediate */
  sectab_splice_insert_component_t* p_first_component; /**< without b_program_splice: the
                                                            components (at most 255) */
  sectab_break_duration_t break_duration;              /**< with b_duration */
  uint16_t i_unique_program_id;                        /**< unique_program_id */
  uint8_t i_avail_num;                                 /**< avail_num */
  uint8_t i_avails_expected;                           /**< avails_expected */
} sectab_splice_insert_t;

/** A new zero-filled record owned by the caller; null when out of memory. */
SECTAB_API sectab_splice_insert_t* sectab_splice_insert_new(void);
/** Releases the components; the other fields stay. */
SECTAB_API void sectab_splice_insert_empty(sectab_splice_insert_t* p_insert);
/** Releases the components and the record; null is accepted. */
SECTAB_API void sectab_splice_insert_delete(sectab_splice_insert_t* p_insert);
/** Appends a component (tag and splice_time, copied when p_time is not null) and returns it,
 * owned by the record; null when p_insert is null or out of memory. */
SECTAB_API sectab_splice_insert_component_t* sectab_splice_insert_component_add(
    sectab_splice_insert_t* p_insert, uint8_t i_component_tag, const sectab_splice_time_t* p_time);

/** A new record (caller's, sectab_splice_insert_delete) for an SIS record holding a
 * splice_insert; null otherwise (see splice_time.h). */
SECTAB_API sectab_splice_insert_t* sectab_splice_insert_decode(const sectab_sis_t* p_sis);
/** Makes p_sis carry *p_insert (type 0x05). False as splice_time.h says, or with more than 255
 * components. */
SECTAB_API bool sectab_splice_insert_generate(sectab_sis_t* p_sis,
                                              const sectab_splice_insert_t* p_insert);

SECTAB_END_DECLS

#endif
