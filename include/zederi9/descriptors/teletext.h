/** @file
 * zederi9: DVB teletext and VBI teletext descriptors (tags 0x56 and 0x46, ETSI EN 300 468
 * 6.2.43 and 6.2.48), which share one layout. */
#ifndef ZEDERI9_DESCRIPTORS_TELETEXT_H
#define ZEDERI9_DESCRIPTORS_TELETEXT_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One teletext page. */
typedef struct sectab_teletextpage_s {
  uint8_t i_iso6392_language_code[3]; /**< ISO_639_language_code, as on the wire */
  uint8_t i_teletext_type;            /**< teletext_type, 5 bits: 1 initial page, 2 subtitle
                                           page, 5 subtitle page for the hard of hearing... */
  uint8_t i_teletext_magazine_number; /**< teletext_magazine_number, 3 bits */
  uint8_t i_teletext_page_number;     /**< teletext_page_number: two BCD digits */
} sectab_teletextpage_t;

/** The teletext pages of a stream (in a PMT). */
typedef struct sectab_teletext_dr_s {
  uint8_t i_pages_number;            /**< at most 64 (a descriptor holds at most 51) */
  sectab_teletextpage_t p_pages[64]; /**< the pages in wire order */
} sectab_teletext_dr_t;

/** The decoded record of a descriptor with tag 0x56 or 0x46, cached in p_descriptor and owned by
 * it; null for a null descriptor, another tag, a length that is not a non-zero multiple of 5, or
 * out of memory. */
SECTAB_API sectab_teletext_dr_t* sectab_DecodeTeletextDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. Always tag 0x56. i_pages_number above 64 is first clamped to 64 in the caller's
 * record, and a descriptor carries at most the first 51 pages (51 times 5 bytes fit in 255). When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenTeletextDr(sectab_teletext_dr_t* p_decoded,
                                                     bool b_duplicate);

SECTAB_END_DECLS

#endif
