/** @file
 * zederi9: the association tag descriptor (tag 0x14, DVB data broadcasting).
 */
#ifndef ZEDERI9_DESCRIPTORS_ASSOCIATION_TAG_H
#define ZEDERI9_DESCRIPTORS_ASSOCIATION_TAG_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** In a decoded record the selector bytes sit right behind the record, in the same allocation,
 * and the private bytes right behind them; p_selector and p_private_data point there (also when
 * a run is empty). Allocated zero-filled. */
typedef struct sectab_association_tag_dr_s {
  uint16_t i_association_tag; /**< association_tag */
  uint16_t i_use;             /**< use */
  uint8_t i_selector_len;     /**< selector_byte_length, 0 or more */
  uint8_t* p_selector;        /**< the selector bytes */
  uint8_t i_private_data_len; /**< bytes of private data after the selector, 0 or more */
  uint8_t* p_private_data;    /**< the private bytes */
} sectab_association_tag_dr_t;

/** The decoded record of a descriptor with tag 0x14, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 5 bytes, a selector running past the end, or out
 * of memory. */
SECTAB_API sectab_association_tag_dr_t* sectab_DecodeAssociationTagDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor of 5 + i_selector_len + i_private_data_len bytes (association_tag, use,
 * selector_byte_length, the selector, the private bytes), owned by the caller until it is added
 * to a table; null when that exceeds 255, a pointer is null behind a non-zero length, or out of
 * memory. A copy attached with b_duplicate from a decoded record carries both runs behind
 * itself. */
SECTAB_API sectab_descriptor_t* sectab_GenAssociationTagDr(sectab_association_tag_dr_t* p_decoded,
                                                           bool b_duplicate);

SECTAB_END_DECLS

#endif
