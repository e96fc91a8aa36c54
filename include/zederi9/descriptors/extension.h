/** @file
 * zederi9: the extension descriptor (tag 0x7F, ETSI EN 300 468), for the extension tags that
 * have no decoder of their own.
 */
#ifndef ZEDERI9_DESCRIPTORS_EXTENSION_H
#define ZEDERI9_DESCRIPTORS_EXTENSION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** An extension descriptor as its container shows it: the extension tag and the selector bytes
 * that follow it, undecoded. The extension tags with a decoder of their own are decoded by it
 * alone, so that a descriptor never caches two kinds of record: image icon 0x00 (image_icon.h),
 * T2 delivery system 0x04, supplementary audio 0x06, network change notify 0x07, message 0x08,
 * target region 0x09, target region name 0x0A, service relocated 0x0B, C2 delivery system 0x0D,
 * T2-MI 0x11 (t2mi.h), URI linkage 0x13, AC-4 0x15 (ac4.h), S2X delivery system 0x17, audio
 * preselection 0x19 and TTML subtitling 0x20. */
typedef struct sectab_extension_dr_s {
  uint8_t i_descriptor_tag_extension; /**< descriptor_tag_extension */
  uint8_t i_selector_length;          /**< bytes of i_selector in use, at most 254 */
  uint8_t i_selector[254];            /**< selector_byte: what follows the extension tag */
} sectab_extension_dr_t;

/** The decoded record of a descriptor with tag 0x7F, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, length 0, an extension tag that has a decoder of its own,
 * or out of memory. */
SECTAB_API sectab_extension_dr_t* sectab_DecodeExtensionDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded (the extension tag, then the selector bytes), owned by the
 * caller until it is added to a table; null when i_selector_length exceeds 254, for an extension
 * tag that has a generator of its own, or out of memory. When b_duplicate is true, a copy of the
 * record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenExtensionDr(sectab_extension_dr_t* p_decoded,
                                                      bool b_duplicate);

SECTAB_END_DECLS

#endif
