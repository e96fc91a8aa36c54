/** @file
 * zederi9: DVB subtitling descriptor (tag 0x59, ETSI EN 300 468 6.2.41).
 */
#ifndef ZEDERI9_DESCRIPTORS_SUBTITLING_H
#define ZEDERI9_DESCRIPTORS_SUBTITLING_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One subtitle service of a DVB subtitle stream. */
typedef struct sectab_subtitle_s {
  uint8_t i_iso6392_language_code[3]; /**< ISO_639_language_code, as on the wire */
  uint8_t i_subtitling_type;          /**< subtitling_type (the component_type of stream_content
                                           0x03) */
  uint16_t i_composition_page_id;     /**< composition_page_id */
  uint16_t i_ancillary_page_id;       /**< ancillary_page_id */
} sectab_subtitle_t;

/** The subtitle services of a stream (in a PMT). */
typedef struct sectab_subtitling_dr_s {
  uint8_t i_subtitles_number;       /**< entries of p_subtitle in use, at most 20 */
  sectab_subtitle_t p_subtitle[20]; /**< the entries in wire order */
} sectab_subtitling_dr_t;

/** The decoded record of a descriptor with tag 0x59, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length that is not a non-zero multiple of 8, or out of
 * memory. Only the first 20 entries of a longer descriptor are kept. */
SECTAB_API sectab_subtitling_dr_t* sectab_DecodeSubtitlingDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. i_subtitles_number above 20 is first clamped to 20 in the caller's record. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenSubtitlingDr(sectab_subtitling_dr_t* p_decoded,
                                                       bool b_duplicate);

SECTAB_END_DECLS

#endif
