/** @file
 * zederi9: DVB short event descriptor (tag 0x4D, ETSI EN 300 468 6.2.37).
 */
#ifndef ZEDERI9_DESCRIPTORS_SHORT_EVENT_H
#define ZEDERI9_DESCRIPTORS_SHORT_EVENT_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The event's name and a short text (in an EIT), raw bytes in the stream's character coding
 * (ETSI EN 300 468 annex A). */
typedef struct sectab_short_event_dr_s {
  uint8_t i_iso_639_code[3];   /**< ISO_639_language_code, as on the wire */
  int32_t i_event_name_length; /**< bytes of the name, 0..255 */
  uint8_t i_event_name[256];   /**< event_name_char */
  int32_t i_text_length;       /**< bytes of the text, 0..255 */
  uint8_t i_text[256];         /**< text_char */
} sectab_short_event_dr_t;

/** The decoded record of a descriptor with tag 0x4D, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length under 5, a name or text running past the end, or
 * out of memory. */
SECTAB_API sectab_short_event_dr_t* sectab_DecodeShortEventDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory or when the two texts would make it longer than 255 bytes. Each length field
 * carries the low byte of its length, and that many bytes are copied. When b_duplicate is true, a
 * copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenShortEventDr(sectab_short_event_dr_t* p_decoded,
                                                       bool b_duplicate);

SECTAB_END_DECLS

#endif
