/** @file
 * zederi9: DVB content descriptor (tag 0x54, ETSI EN 300 468 6.2.9).
 */
#ifndef ZEDERI9_DESCRIPTORS_CONTENT_H
#define ZEDERI9_DESCRIPTORS_CONTENT_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One genre entry. */
typedef struct sectab_content_s {
  uint8_t i_type;      /**< content_nibble_level_1 (high nibble) and level_2 (low nibble) */
  uint8_t i_user_byte; /**< user_byte, the broadcaster's own */
} sectab_content_t;

/** The genre classification of an event. */
typedef struct sectab_content_dr_s {
  uint8_t i_contents_number;      /**< entries of p_content in use, at most 64 */
  sectab_content_t p_content[64]; /**< the entries in wire order */
} sectab_content_dr_t;

/** The decoded record of a descriptor with tag 0x54, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, an odd length, or out of memory. Only the first 64 entries
 * of a longer descriptor are kept. */
SECTAB_API sectab_content_dr_t* sectab_DecodeContentDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. i_contents_number above 64 is first clamped to 64 in the caller's record. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenContentDr(sectab_content_dr_t* p_decoded,
                                                    bool b_duplicate);

SECTAB_END_DECLS

#endif
