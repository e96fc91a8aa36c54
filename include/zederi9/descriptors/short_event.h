/** @file
 * zederi9: DVB short event descriptor (tag 0x4D, ETSI EN 300 468 6.2.37).
 */
#ifndef ZEDERI9_DESCRIPTORS_SHORT_EVENT_H
#define ZEDERI9_DESCRIPTORS_SHORT_EVENT_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The event's name and a short text, raw bytes in the stream's character coding. */
typedef struct sectab_short_event_dr_s {
  uint8_t i_iso_639_code[3];   /**< ISO_639_language_code, as on the wire */
  int32_t i_event_name_length; /**< 0..255 */
  uint8_t i_event_name[256];
  int32_t i_text_length; /**< 0..255 */
  uint8_t i_text[256];
} sectab_short_event_dr_t;

/** The decoded record cached in the descriptor, or null (another tag, a length under 5, or a
 * name or text running past the end). */
SECTAB_API sectab_short_event_dr_t* sectab_DecodeShortEventDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor; null when the two texts would make it longer than 255 bytes. Each length
 * field carries the low byte of its length, and that many bytes are copied. */
SECTAB_API sectab_descriptor_t* sectab_GenShortEventDr(sectab_short_event_dr_t* p_decoded,
                                                       bool b_duplicate);

SECTAB_END_DECLS

#endif
