/** @file
 * zederi9: DVB extended event descriptor (tag 0x4E, ETSI EN 300 468 6.2.15).
 */
#ifndef ZEDERI9_DESCRIPTORS_EXTENDED_EVENT_H
#define ZEDERI9_DESCRIPTORS_EXTENDED_EVENT_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Items (description and item text pairs) and a text, raw bytes. A decoded record is
 * self-contained: every pointer points into its own i_buffer. A record built for the
 * generator may point anywhere; the generator only reads through the pointers. */
typedef struct sectab_extended_event_dr_s {
  uint8_t i_descriptor_number;            /**< descriptor_number, 4 bits: this part */
  uint8_t i_last_descriptor_number;       /**< last_descriptor_number, 4 bits */
  uint8_t i_iso_639_code[3];              /**< ISO_639_language_code, as on the wire */
  int32_t i_entry_count;                  /**< items, 0..126 */
  uint8_t i_item_description_length[126]; /**< bytes of each item's description */
  uint8_t* i_item_description[126];       /**< each item's description (a heading such as
                                               "Director") */
  uint8_t i_item_length[126];             /**< bytes of each item's text */
  uint8_t* i_item[126];                   /**< each item's text */
  int32_t i_text_length;                  /**< bytes of the free text, 0..255 */
  uint8_t* i_text;                        /**< the free text; a long text goes on in the
                                               descriptor with the next descriptor_number */
  uint8_t i_buffer[256];                  /**< every description, item and text byte of a
                                               decoded one */
} sectab_extended_event_dr_t;

/** The decoded record of a descriptor with tag 0x4E, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length under 6, items or text running past the end of the
 * items or of the descriptor, or out of memory. */
SECTAB_API sectab_extended_event_dr_t* sectab_DecodeExtendedEventDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor, owned by the caller until it is added to a table; null when out of memory,
 * for an entry count outside 0..126, a text length outside 0..255, a
 * null pointer behind a non-zero length, or more than 255 bytes in all. A copy attached with
 * b_duplicate has the pointers that pointed into the record's own i_buffer moved onto the
 * copy's i_buffer. */
SECTAB_API sectab_descriptor_t* sectab_GenExtendedEventDr(sectab_extended_event_dr_t* p_decoded,
                                                          bool b_duplicate);

SECTAB_END_DECLS

#endif
