/** @file
 * zederi9: the service location descriptor (tag 0xA1, ATSC A/65).
 */
#ifndef ZEDERI9_DESCRIPTORS_SERVICE_LOCATION_H
#define ZEDERI9_DESCRIPTORS_SERVICE_LOCATION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_service_location_element_s {
  uint8_t i_stream_type;
  uint16_t i_elementary_pid; /**< 13 bits */
  uint8_t i_iso_639_code[3];
} sectab_service_location_element_t;

/** Allocated zero-filled: elements past the count read 0. */
typedef struct sectab_service_location_dr_s {
  uint16_t i_pcr_pid; /**< 13 bits */
  uint8_t i_number_elements;
  sectab_service_location_element_t p_elements[255];
} sectab_service_location_dr_t;

/** The decoded record cached in the descriptor, or null: another tag, a length that is not 3
 * plus a multiple of 6, a number_elements that needs more six-byte groups than the descriptor
 * holds, or out of memory. */
SECTAB_API sectab_service_location_dr_t* sectab_DecodeServiceLocationDr(
    sectab_descriptor_t* p_descriptor);

SECTAB_END_DECLS

#endif
