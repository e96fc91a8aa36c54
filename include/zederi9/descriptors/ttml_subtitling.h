/** @file
 * zederi9: the TTML subtitling descriptor (tag 0x7F, extension 0x20, ETSI EN 303 560).
 */
#ifndef ZEDERI9_DESCRIPTORS_TTML_SUBTITLING_H
#define ZEDERI9_DESCRIPTORS_TTML_SUBTITLING_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A stream of TTML subtitles (ETSI EN 303 560): language, purpose, suitability for
 * text to speech, the DVB TTML profiles it conforms to, an optional qualifier, the fonts it needs
 * and a label. Fields their flags do not announce read 0. Allocated zero-filled. */
typedef struct sectab_ttml_subtitling_dr_s {
  uint8_t i_iso_639_language_code[3]; /**< ISO_639_language_code, as on the wire */
  uint8_t i_subtitle_purpose;         /**< subtitle_purpose, 6 bits */
  uint8_t i_tts_suitability;          /**< TTS_suitability, 2 bits */
  bool b_essential_font_usage_flag;   /**< essential_font_usage_flag: the font ids follow */
  bool b_qualifier_present_flag;      /**< qualifier_present_flag: the qualifier follows */
  uint8_t i_dvb_ttml_profile_count;   /**< dvb_ttml_profile_count, 4 bits */
  uint8_t i_dvb_ttml_profiles[15];    /**< dvb_ttml_profile */
  uint32_t i_qualifier;               /**< qualifier */
  uint8_t i_font_count;               /**< font_count: entries of i_essential_font_ids, at most
                                           247 */
  uint8_t i_essential_font_ids[247];  /**< essential_font_id, 7 bits each */
  uint8_t i_text_length;              /**< text_length: bytes of i_text in use, at most 248 */
  uint8_t i_text[248];                /**< text_char: a DVB string, undecoded */
  uint8_t i_reserved_length;          /**< bytes of i_reserved in use, at most 248 */
  uint8_t i_reserved[248];            /**< reserved_zero_future_use bytes that follow */
} sectab_ttml_subtitling_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x20, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, a length
 * shorter than the fields it announces, or out of memory. */
SECTAB_API sectab_ttml_subtitling_dr_t* sectab_DecodeTtmlSubtitlingDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then the fields as the flags announce them (reserved bits
 * written as 0, values not masked), the text and the reserved bytes. Null when a count or length
 * exceeds its array, the descriptor would exceed 255 bytes, or out of memory. When b_duplicate is
 * true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenTtmlSubtitlingDr(sectab_ttml_subtitling_dr_t* p_decoded,
                                                           bool b_duplicate);

SECTAB_END_DECLS

#endif
