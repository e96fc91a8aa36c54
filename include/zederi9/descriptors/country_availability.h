/** @file
 * zederi9: the country availability descriptor (tag 0x49, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_COUNTRY_AVAILABILITY_H
#define ZEDERI9_DESCRIPTORS_COUNTRY_AVAILABILITY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One country. */
typedef struct sectab_country_availability_code_s {
  uint8_t i_iso_3166_code[3]; /**< country_code (ISO 3166 alpha-3), as on the wire */
} sectab_country_availability_code_t;

/** The countries where a service may (flag set) or may not (flag clear) be received. */
typedef struct sectab_country_availability_dr_s {
  bool b_country_availability_flag;               /**< country_availability_flag */
  uint8_t i_code_count;                           /**< entries of p_codes in use, at most 83 */
  sectab_country_availability_code_t p_codes[84]; /**< the countries in wire order */
} sectab_country_availability_dr_t;

/** The decoded record of a descriptor with tag 0x49, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length that is not 1 plus a multiple of 3, or more than 83
 * codes, or out of memory. The decoder name carries no "Dr" at its end; the generator name does. */
SECTAB_API sectab_country_availability_dr_t* sectab_DecodeCountryAvailability(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory or when i_code_count is above 83. When b_duplicate is true, a copy of the record
 * is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenCountryAvailabilityDr(
    sectab_country_availability_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
