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
  uint16_t i_association_tag;
  uint16_t i_use;
  uint8_t i_selector_len;
  uint8_t* p_selector;
  uint8_t i_private_data_len;
  uint8_t* p_private_data;
} sectab_association_tag_dr_t;

SECTAB_API sectab_association_tag_dr_t* sectab_DecodeAssociationTagDr(
    sectab_descriptor_t* p_descriptor);

SECTAB_END_DECLS

#endif
