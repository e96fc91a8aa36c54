/** @file
 * zederi9: DVB time shifted event descriptor (tag 0x4F, ETSI EN 300 468 6.2.44).
 */
#ifndef ZEDERI9_DESCRIPTORS_TIME_SHIFTED_EVENT_H
#define ZEDERI9_DESCRIPTORS_TIME_SHIFTED_EVENT_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The NVOD reference event this event is a time shifted copy of. Allocated zero-filled. */
typedef struct sectab_time_shifted_event_dr_s {
  uint16_t i_ref_service_id; /**< reference_service_id */
  uint16_t i_ref_event_id;   /**< reference_event_id */
} sectab_time_shifted_event_dr_t;

/** The decoded record of a descriptor with tag 0x4F, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 4 bytes, or out of memory. Later bytes are
 * ignored. */
SECTAB_API sectab_time_shifted_event_dr_t* sectab_DecodeTimeShiftedEventDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. A 4-byte descriptor. When b_duplicate is true, a copy of the record is attached
 * as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenTimeShiftedEventDr(
    sectab_time_shifted_event_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
