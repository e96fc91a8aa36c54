/** @file
 * zederi9: DVB teletext and VBI teletext descriptors (tags 0x56 and 0x46, ETSI EN 300 468
 * 6.2.43 and 6.2.48), which share one layout. */
#ifndef ZEDERI9_DESCRIPTORS_TELETEXT_H
#define ZEDERI9_DESCRIPTORS_TELETEXT_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_teletextpage_s {
  uint8_t i_iso6392_language_code[3];
  uint8_t i_teletext_type;            /**< 5 bits */
  uint8_t i_teletext_magazine_number; /**< 3 bits */
  uint8_t i_teletext_page_number;
} sectab_teletextpage_t;

typedef struct sectab_teletext_dr_s {
  uint8_t i_pages_number; /**< at most 64 (a descriptor holds at most 51) */
  sectab_teletextpage_t p_pages[64];
} sectab_teletext_dr_t;

/** The decoded record of a 0x56 or 0x46 descriptor, or null (another tag, or a length that is
 * not a non-zero multiple of 5). */
SECTAB_API sectab_teletext_dr_t* sectab_DecodeTeletextDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor, always tag 0x56; i_pages_number above 64 is first clamped to 64 in the
 * caller's record, and a descriptor carries at most the first 51 pages (51 times 5 bytes fit
 * in 255). */
SECTAB_API sectab_descriptor_t* sectab_GenTeletextDr(sectab_teletext_dr_t* p_decoded,
                                                     bool b_duplicate);

SECTAB_END_DECLS

#endif
