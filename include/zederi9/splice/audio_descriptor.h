/** @file
 * zederi9: the audio descriptor (splice descriptor tag 0x04, SCTE 35): the audio components of
 * the programme a cue applies to, as an ATSC AC-3 or E-AC-3 stream describes them. Decoded and
 * generated as avail_descriptor.h describes for every splice descriptor.
 */
#ifndef ZEDERI9_SPLICE_AUDIO_DESCRIPTOR_H
#define ZEDERI9_SPLICE_AUDIO_DESCRIPTOR_H

#include "../descriptor.h"
#include "avail_descriptor.h"

SECTAB_BEGIN_DECLS

/** One audio component. */
typedef struct sectab_splice_audio_component_s {
  uint8_t i_component_tag;   /**< component_tag */
  uint8_t i_iso_code[3];     /**< ISO_code: an ISO 639-2 language code */
  uint8_t i_bit_stream_mode; /**< Bit_Stream_Mode, 3 bits (A/52) */
  uint8_t i_num_channels;    /**< Num_Channels, 4 bits (A/52) */
  bool b_full_srvc_audio;    /**< Full_Srvc_Audio */
} sectab_splice_audio_component_t;

/** An audio descriptor. Allocated zero-filled. */
typedef struct sectab_splice_audio_dr_s {
  uint8_t i_audio_count;                          /**< audio_count, 4 bits */
  sectab_splice_audio_component_t components[15]; /**< the first i_audio_count are in use */
} sectab_splice_audio_dr_t;

/** The decoded record of a splice descriptor with tag 0x04 and identifier "CUEI", cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or identifier, a payload
 * other than 5 bytes plus 5 per component, or out of memory. */
SECTAB_API sectab_splice_audio_dr_t* sectab_DecodeSpliceAudioDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor (tag 0x04), owned by the caller until it is added to an SIS record; null when
 * i_audio_count exceeds 15 or out of memory. When b_duplicate is true, a copy of the record is
 * attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenSpliceAudioDr(sectab_splice_audio_dr_t* p_decoded,
                                                        bool b_duplicate);

SECTAB_END_DECLS

#endif
