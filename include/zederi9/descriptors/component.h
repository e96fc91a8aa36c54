/** @file
 * zederi9: DVB component descriptor (tag 0x50, ETSI EN 300 468 6.2.8).
 */
#ifndef ZEDERI9_DESCRIPTORS_COMPONENT_H
#define ZEDERI9_DESCRIPTORS_COMPONENT_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One elementary stream component. A decoded record carries its text right behind itself in
 * the same allocation, so the descriptor's single release frees both. Allocated zero-filled. */
typedef struct sectab_component_dr_s {
  uint8_t i_stream_content; /**< 4 bits */
  uint8_t i_component_type;
  uint8_t i_component_tag;
  uint8_t i_iso_639_code[3];
  int32_t i_text_length;
  uint8_t* i_text; /**< the text bytes, or null when there is none */
} sectab_component_dr_t;

/** The decoded record, or null (another tag, under 6 bytes, or out of memory). */
SECTAB_API sectab_component_dr_t* sectab_DecodeComponentDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor of 6 + the low byte of i_text_length bytes; null when that exceeds 255, or
 * when i_text is null behind a non-zero length. A copy attached with b_duplicate from a
 * record whose text lies behind it carries its own text behind itself. */
SECTAB_API sectab_descriptor_t* sectab_GenComponentDr(sectab_component_dr_t* p_decoded,
                                                      bool b_duplicate);

SECTAB_END_DECLS

#endif
