/** @file
 * zederi9: the supplementary audio descriptor (tag 0x7F, extension 0x06, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_SUPPLEMENTARY_AUDIO_H
#define ZEDERI9_DESCRIPTORS_SUPPLEMENTARY_AUDIO_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** What an audio stream supplements, and for whom: its mix type, its editorial
 * classification (audio description, clean audio, spoken subtitles...) and its language when it
 * differs from the ISO 639 language descriptor's. The language reads 0 without
 * b_language_code_present. Allocated zero-filled. */
typedef struct sectab_supplementary_audio_dr_s {
  bool b_mix_type;                    /**< mix_type: complete (true) or to be mixed (false) */
  uint8_t i_editorial_classification; /**< editorial_classification, 5 bits */
  bool b_language_code_present;       /**< language_code_present: the language follows */
  uint8_t i_iso_639_language_code[3]; /**< ISO_639_language_code, as on the wire */
  uint8_t i_private_data_length;      /**< bytes of i_private_data in use, at most 253 */
  uint8_t i_private_data[253];        /**< private_data_byte: what follows */
} sectab_supplementary_audio_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x06, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, an empty
 * selector, a language code announced but cut, or out of memory. */
SECTAB_API sectab_supplementary_audio_dr_t* sectab_DecodeSupplementaryAudioDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then the flag byte (its reserved bit written as 1), the language
 * code when b_language_code_present, and the private data. Null when i_private_data_length
 * exceeds what the descriptor leaves for it (253, or 250 with a language), or out of memory.
 * Values are not masked. When b_duplicate is true, a copy of the record is attached as the
 * descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenSupplementaryAudioDr(
    sectab_supplementary_audio_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
