/** @file
 * zederi9: the time shifted service descriptor (tag 0x4C, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_TIME_SHIFTED_SERVICE_H
#define ZEDERI9_DESCRIPTORS_TIME_SHIFTED_SERVICE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_time_shifted_service_dr_s {
  uint16_t i_ref_service_id;
} sectab_time_shifted_service_dr_t;

SECTAB_API sectab_time_shifted_service_dr_t* sectab_DecodeTimeShiftedServiceDr(
    sectab_descriptor_t* p_descriptor);
SECTAB_API sectab_descriptor_t* sectab_GenTimeShiftedServiceDr(
    sectab_time_shifted_service_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
