/** @file
 * zederi9: the data broadcast descriptor (tag 0x64, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_DATA_BROADCAST_H
#define ZEDERI9_DESCRIPTORS_DATA_BROADCAST_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A data broadcast service (in an SDT or EIT): its data_broadcast_id, the component that
 * carries it, the selector bytes whose layout the data_broadcast_id names (kept raw), and a
 * description in one language. Allocated zero-filled. */
typedef struct sectab_data_broadcast_dr_s {
  uint16_t i_data_broadcast_id;       /**< data_broadcast_id */
  uint8_t i_component_tag;            /**< component_tag */
  uint8_t i_selector_length;          /**< selector_length, at most 247 */
  uint8_t i_selector[247];            /**< selector_byte */
  uint8_t i_iso_639_language_code[3]; /**< ISO_639_language_code */
  uint8_t i_text_length;              /**< text_length, at most 247 */
  uint8_t i_text[247];                /**< text_char: a DVB string */
} sectab_data_broadcast_dr_t;

/** The decoded record of a descriptor with tag 0x64, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a selector or text running past the descriptor (or bytes
 * after the text), or out of memory. */
SECTAB_API sectab_data_broadcast_dr_t* sectab_DecodeDataBroadcastDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor of 8 + i_selector_length + i_text_length bytes from *p_decoded, owned by the
 * caller until it is added to a table; null when a length exceeds its array, the descriptor would
 * exceed 255 bytes, or out of memory. When b_duplicate is true, a copy of the record is attached
 * as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenDataBroadcastDr(sectab_data_broadcast_dr_t* p_decoded,
                                                          bool b_duplicate);

SECTAB_END_DECLS

#endif
