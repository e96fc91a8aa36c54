/** @file
 * zederi9: the time shifted service descriptor (tag 0x4C, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_TIME_SHIFTED_SERVICE_H
#define ZEDERI9_DESCRIPTORS_TIME_SHIFTED_SERVICE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The NVOD reference service of which this service is a time-shifted copy. */
typedef struct sectab_time_shifted_service_dr_s {
  uint16_t i_ref_service_id; /**< reference_service_id */
} sectab_time_shifted_service_dr_t;

/** The decoded record of a descriptor with tag 0x4C, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 2 bytes, or out of memory. Later bytes are
 * ignored. */
SECTAB_API sectab_time_shifted_service_dr_t* sectab_DecodeTimeShiftedServiceDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. A 2-byte descriptor. When b_duplicate is true, a copy of the record is attached
 * as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenTimeShiftedServiceDr(
    sectab_time_shifted_service_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
