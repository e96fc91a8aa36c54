/** @file
 * zederi9: DVB subtitling descriptor (tag 0x59, ETSI EN 300 468 6.2.41).
 */
#ifndef ZEDERI9_DESCRIPTORS_SUBTITLING_H
#define ZEDERI9_DESCRIPTORS_SUBTITLING_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_subtitle_s {
  uint8_t i_iso6392_language_code[3];
  uint8_t i_subtitling_type;
  uint16_t i_composition_page_id;
  uint16_t i_ancillary_page_id;
} sectab_subtitle_t;

typedef struct sectab_subtitling_dr_s {
  uint8_t i_subtitles_number; /**< at most 20 */
  sectab_subtitle_t p_subtitle[20];
} sectab_subtitling_dr_t;

/** The decoded record, or null (another tag, or a length that is not a non-zero multiple of
 * 8). Only the first 20 entries of a longer descriptor are kept. */
SECTAB_API sectab_subtitling_dr_t* sectab_DecodeSubtitlingDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor; the count above 20 is first clamped to 20 in the caller's record. */
SECTAB_API sectab_descriptor_t* sectab_GenSubtitlingDr(sectab_subtitling_dr_t* p_decoded,
                                                       bool b_duplicate);

SECTAB_END_DECLS

#endif
