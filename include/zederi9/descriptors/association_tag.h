/** @file
 * zederi9: the association tag descriptor (tag 0x14, DVB data broadcasting).
 */
#ifndef ZEDERI9_DESCRIPTORS_ASSOCIATION_TAG_H
#define ZEDERI9_DESCRIPTORS_ASSOCIATION_TAG_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The selector bytes sit right behind the record, in the same allocation, and the private bytes
 * right behind them; p_selector and p_private_data point there. */
typedef struct sectab_association_tag_dr_s {
  uint16_t i_association_tag; /**< association_tag */
  uint16_t i_use;             /**< use */
  uint8_t i_selector_len;     /**< selector_length, at least 1 */
  uint8_t* p_selector;        /**< the selector bytes */
  uint8_t i_private_data_len; /**< bytes of private data after the selector, at least 1 */
  uint8_t* p_private_data;    /**< the private bytes */
} sectab_association_tag_dr_t;

/** The decoded record of a descriptor with tag 0x14, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 5 bytes, a selector of length 0 or running past
 * the end, no private byte after it, or out of memory. There is no generator. */
SECTAB_API sectab_association_tag_dr_t* sectab_DecodeAssociationTagDr(
    sectab_descriptor_t* p_descriptor);

SECTAB_END_DECLS

#endif
