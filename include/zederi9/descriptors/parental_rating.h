/** @file
 * zederi9: DVB parental rating descriptor (tag 0x55, ETSI EN 300 468 6.2.28).
 */
#ifndef ZEDERI9_DESCRIPTORS_PARENTAL_RATING_H
#define ZEDERI9_DESCRIPTORS_PARENTAL_RATING_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The minimum age for one country. */
typedef struct sectab_parental_rating_s {
  uint32_t i_country_code; /**< the three country code characters as a 24-bit number */
  uint8_t i_rating;        /**< rating: 0x01 to 0x0F mean a minimum age of rating + 3 years */
} sectab_parental_rating_t;

/** The ratings of an event, country by country. */
typedef struct sectab_parental_rating_dr_s {
  uint8_t i_ratings_number;                       /**< at most 64 (a descriptor holds at most
                                                       63) */
  sectab_parental_rating_t p_parental_rating[64]; /**< the entries in wire order */
} sectab_parental_rating_dr_t;

/** The decoded record of a descriptor with tag 0x55, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length that is not a multiple of 4, or out of memory. */
SECTAB_API sectab_parental_rating_dr_t* sectab_DecodeParentalRatingDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. i_ratings_number above 64 is first clamped to 64 in the caller's record, and a
 * descriptor carries at most the first 63 entries (63 times 4 bytes fit in 255). When b_duplicate
 * is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenParentalRatingDr(sectab_parental_rating_dr_t* p_decoded,
                                                           bool b_duplicate);

SECTAB_END_DECLS

#endif
