/** @file
 * zederi9: the splice_schedule command of SCTE 35 (splice_command_type 0x04): splice events
 * announced ahead of time in UTC (utc_splice_time, seconds since 1980-01-06 00:00:00 in GPS
 * time), for the programme or per component. Decoded and generated as splice_time.h describes
 * for every command.
 */
#ifndef ZEDERI9_SPLICE_SPLICE_SCHEDULE_H
#define ZEDERI9_SPLICE_SPLICE_SCHEDULE_H

#include "../tables/sis.h"
#include "splice_time.h"

SECTAB_BEGIN_DECLS

/** One component of a scheduled component splice (program_splice_flag 0). */
typedef struct sectab_splice_schedule_component_s {
  uint8_t i_component_tag;                           /**< component_tag */
  uint32_t i_utc_splice_time;                        /**< utc_splice_time of this component */
  struct sectab_splice_schedule_component_s* p_next; /**< next component, in wire order */
} sectab_splice_schedule_component_t;

/** One scheduled event. A cancelled event (b_splice_event_cancel) carries only its id: every
 * field after the flag reads 0 and is not written. The event owns its components. */
typedef struct sectab_splice_schedule_event_s {
  uint32_t i_splice_event_id; /**< splice_event_id */
  bool b_splice_event_cancel; /**< splice_event_cancel_indicator */
  bool b_out_of_network;      /**< out_of_network_indicator */
  bool b_program_splice;      /**< program_splice_flag: one time for the whole programme */
  bool b_duration;            /**< duration_flag: break_duration is present */
  bool b_event_id_compliance; /**< event_id_compliance_flag (a reserved bit, 1, before the 2022
                                   edition) */
  uint32_t i_utc_splice_time; /**< with b_program_splice: utc_splice_time */
  sectab_splice_schedule_component_t* p_first_component; /**< without b_program_splice: the
                                                              components (at most 255) */
  sectab_break_duration_t break_duration;                /**< with b_duration */
  uint16_t i_unique_program_id;                          /**< unique_program_id */
  uint8_t i_avail_num;                                   /**< avail_num */
  uint8_t i_avails_expected;                             /**< avails_expected */
  struct sectab_splice_schedule_event_s* p_next;         /**< next event, in wire order */
} sectab_splice_schedule_event_t;

/** A splice_schedule: its events (at most 255), owned by the record. */
typedef struct sectab_splice_schedule_s {
  sectab_splice_schedule_event_t* p_first_event; /**< the events in wire order; null: none */
} sectab_splice_schedule_t;

/** A new zero-filled record owned by the caller; null when out of memory. */
SECTAB_API sectab_splice_schedule_t* sectab_splice_schedule_new(void);
/** Releases the events and their components; the record stays, with no event. */
SECTAB_API void sectab_splice_schedule_empty(sectab_splice_schedule_t* p_schedule);
/** Releases the events and the record; null is accepted. */
SECTAB_API void sectab_splice_schedule_delete(sectab_splice_schedule_t* p_schedule);
/** Appends a zero-filled event with this id and returns it, owned by the record; null when
 * p_schedule is null or out of memory. */
SECTAB_API sectab_splice_schedule_event_t* sectab_splice_schedule_event_add(
    sectab_splice_schedule_t* p_schedule, uint32_t i_splice_event_id);
/** Appends a component to an event and returns it, owned by the event; null when p_event is
 * null or out of memory. */
SECTAB_API sectab_splice_schedule_component_t* sectab_splice_schedule_component_add(
    sectab_splice_schedule_event_t* p_event, uint8_t i_component_tag, uint32_t i_utc_splice_time);

/** A new record (caller's, sectab_splice_schedule_delete) for an SIS record holding a
 * splice_schedule; null otherwise (see splice_time.h). */
SECTAB_API sectab_splice_schedule_t* sectab_splice_schedule_decode(const sectab_sis_t* p_sis);
/** Makes p_sis carry *p_schedule (type 0x04). False as splice_time.h says, or with more than 255
 * events or 255 components in an event. */
SECTAB_API bool sectab_splice_schedule_generate(sectab_sis_t* p_sis,
                                                const sectab_splice_schedule_t* p_schedule);

SECTAB_END_DECLS

#endif
