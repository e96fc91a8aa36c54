/** @file
 * zederi9: the HEVC hierarchy extension descriptor (tag 0x3F, extension 0x06, ISO/IEC 13818-1).
 */
#ifndef ZEDERI9_DESCRIPTORS_HEVC_HIERARCHY_EXTENSION_H
#define ZEDERI9_DESCRIPTORS_HEVC_HIERARCHY_EXTENSION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Where a layer of a layered HEVC stream stands: its dimensions, its layer and temporal ids and
 * the layers it depends on. Allocated zero-filled. */
typedef struct sectab_hevc_hierarchy_extension_dr_s {
  uint16_t i_extension_dimension_bits;              /**< extension_dimension_bits */
  uint8_t i_hierarchy_layer_index;                  /**< hierarchy_layer_index, 6 bits */
  uint8_t i_temporal_id;                            /**< temporal_id, 3 bits */
  uint8_t i_nuh_layer_id;                           /**< nuh_layer_id, 6 bits */
  bool b_tref_present_flag;                         /**< tref_present_flag */
  uint8_t i_num_hierarchy_embedded_layers;          /**< num_hierarchy_embedded_layers, 6
                                                         bits */
  uint8_t i_hierarchy_channel;                      /**< hierarchy_channel, 6 bits */
  uint8_t p_hierarchy_ext_embedded_layer_index[63]; /**< hierarchy_ext_embedded_layer_index,
                                                         6 bits each */
} sectab_hevc_hierarchy_extension_dr_t;

/** The decoded record of a descriptor with tag 0x3F and extension tag 0x06, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, a length
 * after the extension tag other than 6 plus one byte per embedded layer, or out of memory. The
 * reserved bits are not part of the record. */
SECTAB_API sectab_hevc_hierarchy_extension_dr_t* sectab_DecodeHevcHierarchyExtensionDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, six bytes and one per embedded layer (reserved bits written as 1, values kept to
 * their bits). Null when i_num_hierarchy_embedded_layers exceeds 63 or out of memory. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenHevcHierarchyExtensionDr(
    sectab_hevc_hierarchy_extension_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
