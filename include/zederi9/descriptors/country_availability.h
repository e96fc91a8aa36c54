/** @file
 * zederi9: the country availability descriptor (tag 0x49, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_COUNTRY_AVAILABILITY_H
#define ZEDERI9_DESCRIPTORS_COUNTRY_AVAILABILITY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_country_availability_code_s {
  uint8_t i_iso_3166_code[3];
} sectab_country_availability_code_t;

typedef struct sectab_country_availability_dr_s {
  bool b_country_availability_flag;
  uint8_t i_code_count; /**< at most 83 */
  sectab_country_availability_code_t p_codes[84];
} sectab_country_availability_dr_t;

/** The decoder name carries no "Dr" at its end; the generator name does. */
SECTAB_API sectab_country_availability_dr_t* sectab_DecodeCountryAvailability(
    sectab_descriptor_t* p_descriptor);
/** Null when i_code_count is above 83. */
SECTAB_API sectab_descriptor_t* sectab_GenCountryAvailabilityDr(
    sectab_country_availability_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
