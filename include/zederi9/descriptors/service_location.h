/** @file
 * zederi9: the service location descriptor (tag 0xA1, ATSC A/65).
 */
#ifndef ZEDERI9_DESCRIPTORS_SERVICE_LOCATION_H
#define ZEDERI9_DESCRIPTORS_SERVICE_LOCATION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One elementary stream of a virtual channel. */
typedef struct sectab_service_location_element_s {
  uint8_t i_stream_type;     /**< stream_type */
  uint16_t i_elementary_pid; /**< elementary_PID, 13 bits */
  uint8_t i_iso_639_code[3]; /**< ISO_639_language_code, as on the wire */
} sectab_service_location_element_t;

/** Allocated zero-filled: elements past the count read 0. */
typedef struct sectab_service_location_dr_s {
  uint16_t i_pcr_pid;                                /**< PCR_PID, 13 bits */
  uint8_t i_number_elements;                         /**< number_elements */
  sectab_service_location_element_t p_elements[255]; /**< the streams in wire order */
} sectab_service_location_dr_t;

/** The decoded record of a descriptor with tag 0xA1, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length that is not 3 plus a multiple of 6, a
 * number_elements that needs more six-byte groups than the descriptor holds, or out of memory.
 * There is no generator. */
SECTAB_API sectab_service_location_dr_t* sectab_DecodeServiceLocationDr(
    sectab_descriptor_t* p_descriptor);

SECTAB_END_DECLS

#endif
