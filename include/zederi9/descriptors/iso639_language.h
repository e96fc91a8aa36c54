/** @file
 * zederi9: the ISO 639 language descriptor (ISO/IEC 13818-1 2.6.18, tag 0x0A).
 */
#ifndef ZEDERI9_DESCRIPTORS_ISO639_LANGUAGE_H
#define ZEDERI9_DESCRIPTORS_ISO639_LANGUAGE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The languages of a stream (or program), each with its audio_type. The record holds 64
 * entries; a descriptor of at most 255 bytes carries at most 63. */
typedef struct sectab_iso639_dr_s {
  uint8_t i_code_count; /**< entries of p_codes in use, at most 64 */
  struct {
    uint8_t i_iso_639_code[3]; /**< ISO_639_language_code, the three bytes as on the wire */
    uint8_t i_audio_type;      /**< audio_type */
  } p_codes[64];               /**< the languages in wire order */
} sectab_iso639_dr_t;

/** The decoded record of a descriptor with tag 0x0A, cached in p_descriptor; null for a null
 * descriptor, another tag or a length the descriptor cannot have. Owned by the descriptor. */
SECTAB_API sectab_iso639_dr_t* sectab_DecodeISO639Dr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded; null when out of memory. i_code_count above 64 is first
 * clamped to 64 in *p_decoded; at most 63 entries (252 bytes) are written, so a count of 64
 * writes the first 63. When b_duplicate is true, a copy of the record is attached as the
 * descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenISO639Dr(sectab_iso639_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
