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
  uint8_t i_stream_content;     /**< stream_content, 4 bits: the kind of stream (video, audio...) */
  uint8_t i_component_type;     /**< component_type: its format within stream_content */
  uint8_t i_component_tag;      /**< component_tag, as in the stream identifier descriptor */
  uint8_t i_iso_639_code[3];    /**< ISO_639_language_code, as on the wire */
  int32_t i_text_length;        /**< bytes of text, 0..249 */
  uint8_t* i_text;              /**< the text bytes, or null when there is none */
  uint8_t i_stream_content_ext; /**< stream_content_ext, the high nibble of the first byte (tells
                                     HEVC, AC-4 and the other kinds of stream_content 0x9 apart) */
  bool b_stream_content_ext;    /**< i_stream_content_ext is set (always in a decoded record); a
                                     record made without it generates the nibble 0xF */
} sectab_component_dr_t;

/** The decoded record of a descriptor with tag 0x50, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 6 bytes, or out of memory. */
SECTAB_API sectab_component_dr_t* sectab_DecodeComponentDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor of 6 + the low byte of i_text_length bytes, its first byte
 * stream_content_ext (0xF unless b_stream_content_ext) and stream_content, owned by the caller
 * until it is added to a table; null when that exceeds 255, when i_text is null behind a non-zero
 * length, or out of memory. A copy attached with b_duplicate from a record whose text lies behind
 * it carries its own text behind itself. */
SECTAB_API sectab_descriptor_t* sectab_GenComponentDr(sectab_component_dr_t* p_decoded,
                                                      bool b_duplicate);

SECTAB_END_DECLS

#endif
