/** @file
 * zederi9: the caption service descriptor (tag 0x86, ATSC A/65).
 */
#ifndef ZEDERI9_DESCRIPTORS_CAPTION_SERVICE_H
#define ZEDERI9_DESCRIPTORS_CAPTION_SERVICE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One caption service. Flags are 32-bit, 0 or 1. */
typedef struct sectab_caption_service_s {
  uint8_t i_iso_639_code[3];         /**< language, as on the wire */
  uint32_t b_digital_cc;             /**< digital_cc: an advanced (digital) caption service */
  uint32_t b_line21_field;           /**< line21_field */
  uint16_t i_caption_service_number; /**< caption_service_number, 6 bits; 0 unless b_digital_cc */
  uint32_t b_easy_reader;            /**< easy_reader */
  uint32_t b_wide_aspect_ratio;      /**< wide_aspect_ratio */
} sectab_caption_service_t;

/** The caption services of a stream or an event. */
typedef struct sectab_caption_service_dr_s {
  uint8_t i_number_of_services;            /**< number_of_services, 5 bits, at most 31 */
  sectab_caption_service_t p_services[31]; /**< the services in wire order */
} sectab_caption_service_dr_t;

/** The decoded record of a descriptor with tag 0x86, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length that is not 1 plus a multiple of 6, a
 * number_of_services that needs more six-byte groups than the descriptor holds, or out of memory.
 * There is no generator. */
SECTAB_API sectab_caption_service_dr_t* sectab_DecodeCaptionServiceDr(
    sectab_descriptor_t* p_descriptor);

SECTAB_END_DECLS

#endif
