/** @file
 * zederi9: the time-shifted service descriptor of ATSC (tag 0xA2, ATSC A/65): the channels that
 * carry a virtual channel's programmes later.
 */
#ifndef ZEDERI9_DESCRIPTORS_ATSC_TIME_SHIFTED_SERVICE_H
#define ZEDERI9_DESCRIPTORS_ATSC_TIME_SHIFTED_SERVICE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One time-shifted copy of the channel. */
typedef struct sectab_atsc_time_shifted_service_s {
  uint16_t i_time_shift;           /**< time_shift, minutes, 10 bits */
  uint16_t i_major_channel_number; /**< major_channel_number, 10 bits */
  uint16_t i_minor_channel_number; /**< minor_channel_number, 10 bits */
} sectab_atsc_time_shifted_service_t;

/** The time-shifted copies of a virtual channel (in a VCT; the DVB descriptor of tag 0x4C is
 * time_shifted_service.h). Allocated zero-filled. */
typedef struct sectab_atsc_time_shifted_service_dr_s {
  uint8_t i_number_of_services;                      /**< number_of_services, at most 31 */
  sectab_atsc_time_shifted_service_t p_services[31]; /**< the copies in wire order */
} sectab_atsc_time_shifted_service_dr_t;

/** The decoded record of a descriptor with tag 0xA2, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 1 plus 5 bytes per counted service, or
 * out of memory. The caller decodes it in an ATSC stream; the reserved bits are not part of the
 * record. */
SECTAB_API sectab_atsc_time_shifted_service_dr_t* sectab_DecodeAtscTimeShiftedServiceDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the count,
 * then 5 bytes per service (reserved bits written as 1, values kept to their 10 bits). Null when
 * i_number_of_services exceeds 31 or out of memory. When b_duplicate is true, a copy of the record
 * is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenAtscTimeShiftedServiceDr(
    sectab_atsc_time_shifted_service_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
