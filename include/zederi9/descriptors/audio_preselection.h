/** @file
 * zederi9: the audio preselection descriptor (tag 0x7F, extension 0x19, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_AUDIO_PRESELECTION_H
#define ZEDERI9_DESCRIPTORS_AUDIO_PRESELECTION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One preselection of a next generation audio stream: what it renders for whom, and the
 * optional language, text label, auxiliary components and extension its flags announce (reading
 * 0 without their flag). */
typedef struct sectab_audio_preselection_s {
  uint8_t i_preselection_id;            /**< preselection_id, 5 bits */
  uint8_t i_audio_rendering_indication; /**< audio_rendering_indication, 3 bits */
  bool b_audio_description;             /**< audio_description */
  bool b_spoken_subtitles;              /**< spoken_subtitles */
  bool b_dialogue_enhancement;          /**< dialogue_enhancement */
  bool b_interactivity_enabled;         /**< interactivity_enabled */
  bool b_language_code_present;         /**< language_code_present */
  bool b_text_label_present;            /**< text_label_present */
  bool b_multi_stream_info_present;     /**< multi_stream_info_present */
  bool b_future_extension;              /**< future_extension */
  uint8_t i_iso_639_language_code[3];   /**< ISO_639_language_code, as on the wire */
  uint8_t i_message_id;                 /**< message_id of the text label's message descriptor */
  uint8_t i_num_aux_components;         /**< num_aux_components, 3 bits */
  uint8_t i_component_tags[7];          /**< component_tag of each auxiliary component */
  uint8_t i_future_extension_length;    /**< future_extension_length, 5 bits */
  uint8_t i_future_extension[31];       /**< future_extension_byte */
} sectab_audio_preselection_t;

/** The preselections of a next generation audio stream (AC-4, MPEG-H) in a PMT.
 * Allocated zero-filled. */
typedef struct sectab_audio_preselection_dr_s {
  uint8_t i_num_preselections;                     /**< num_preselections, 5 bits */
  sectab_audio_preselection_t p_preselections[31]; /**< the preselections in wire order */
} sectab_audio_preselection_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x19, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, an empty
 * selector, a length other than that of the preselections it announces, or out of memory. */
SECTAB_API sectab_audio_preselection_dr_t* sectab_DecodeAudioPreselectionDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then the count and each preselection with the parts its flags
 * announce (reserved bits written as 0, values not masked). Null when i_num_preselections
 * exceeds 31, a count or length exceeds its array, the descriptor would exceed 255 bytes, or out
 * of memory. When b_duplicate is true, a copy of the record is attached as the
 * descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenAudioPreselectionDr(
    sectab_audio_preselection_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
