/** @file
 * zederi9: the message descriptor (tag 0x7F, extension 0x08, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_MESSAGE_H
#define ZEDERI9_DESCRIPTORS_MESSAGE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A text message in one language, which other descriptors (a network change
 * notification, an audio preselection...) refer to by its message_id. Allocated zero-filled. */
typedef struct sectab_message_dr_s {
  uint8_t i_message_id;               /**< message_id */
  uint8_t i_iso_639_language_code[3]; /**< ISO_639_language_code, as on the wire */
  uint8_t i_text_length;              /**< bytes of i_text in use, at most 250 */
  uint8_t i_text[250];                /**< text_char: a DVB string, undecoded */
} sectab_message_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x08, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, fewer
 * than 4 bytes after the extension tag, or out of memory. */
SECTAB_API sectab_message_dr_t* sectab_DecodeMessageDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then message_id, the language code and the text. Null when
 * i_text_length exceeds 250, or out of memory. When b_duplicate is true, a copy of the record is
 * attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenMessageDr(sectab_message_dr_t* p_decoded,
                                                    bool b_duplicate);

SECTAB_END_DECLS

#endif
