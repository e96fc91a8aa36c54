/** @file
 * zederi9: the hierarchy descriptor (ISO/IEC 13818-1 2.6.6, tag 0x04).
 */
#ifndef ZEDERI9_DESCRIPTORS_HIERARCHY_H
#define ZEDERI9_DESCRIPTORS_HIERARCHY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** How a stream of a hierarchically coded program relates to the others. */
typedef struct sectab_hierarchy_dr_s {
  uint8_t i_h_type;           /**< hierarchy_type, 4 bits */
  uint8_t i_h_layer_index;    /**< hierarchy_layer_index, 6 bits */
  uint8_t i_h_embedded_layer; /**< hierarchy_embedded_layer_index, 6 bits */
  uint8_t i_h_channel;        /**< hierarchy_channel, 6 bits */
} sectab_hierarchy_dr_t;

/** The decoded record of a descriptor with tag 0x04, cached in p_descriptor; null for a null
 * descriptor, another tag or a length the descriptor cannot have. Owned by the descriptor. */
SECTAB_API sectab_hierarchy_dr_t* sectab_DecodeHierarchyDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded; null when out of memory. When b_duplicate is true, a copy
 * of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenHierarchyDr(sectab_hierarchy_dr_t* p_decoded,
                                                      bool b_duplicate);

SECTAB_END_DECLS

#endif
