/** @file
 * zederi9: the audio stream descriptor (ISO/IEC 13818-1 2.6.4, tag 0x03).
 */
#ifndef ZEDERI9_DESCRIPTORS_AUDIO_STREAM_H
#define ZEDERI9_DESCRIPTORS_AUDIO_STREAM_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The coding of an MPEG audio stream. */
typedef struct sectab_astream_dr_s {
  bool b_free_format;                   /**< free_format_flag */
  uint8_t i_id;                         /**< ID, 1 bit */
  uint8_t i_layer;                      /**< layer, 2 bits */
  bool b_variable_rate_audio_indicator; /**< variable_rate_audio_indicator */
} sectab_astream_dr_t;

/** The decoded record of a descriptor with tag 0x03, cached in p_descriptor; null for a null
 * descriptor, another tag or a length the descriptor cannot have. Owned by the descriptor. */
SECTAB_API sectab_astream_dr_t* sectab_DecodeAStreamDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded; null when out of memory. When b_duplicate is true, a copy
 * of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenAStreamDr(sectab_astream_dr_t* p_decoded,
                                                    bool b_duplicate);

SECTAB_END_DECLS

#endif
