/** @file
 * zederi9: DVB parental rating descriptor (tag 0x55, ETSI EN 300 468 6.2.28).
 */
#ifndef ZEDERI9_DESCRIPTORS_PARENTAL_RATING_H
#define ZEDERI9_DESCRIPTORS_PARENTAL_RATING_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_parental_rating_s {
  uint32_t i_country_code; /**< the three country code characters as a 24-bit number */
  uint8_t i_rating;
} sectab_parental_rating_t;

typedef struct sectab_parental_rating_dr_s {
  uint8_t i_ratings_number; /**< at most 64 (a descriptor holds at most 63) */
  sectab_parental_rating_t p_parental_rating[64];
} sectab_parental_rating_dr_t;

/** The decoded record, or null (another tag, or a length that is not a multiple of 4). */
SECTAB_API sectab_parental_rating_dr_t* sectab_DecodeParentalRatingDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor; i_ratings_number above 64 is first clamped to 64 in the caller's record,
 * and a descriptor carries at most the first 63 entries (63 times 4 bytes fit in 255). */
SECTAB_API sectab_descriptor_t* sectab_GenParentalRatingDr(sectab_parental_rating_dr_t* p_decoded,
                                                           bool b_duplicate);

SECTAB_END_DECLS

#endif
