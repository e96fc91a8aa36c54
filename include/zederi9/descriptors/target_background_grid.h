/** @file
 * zederi9: the target background grid descriptor (ISO/IEC 13818-1 2.6.12, tag 0x07).
 */
#ifndef ZEDERI9_DESCRIPTORS_TARGET_BACKGROUND_GRID_H
#define ZEDERI9_DESCRIPTORS_TARGET_BACKGROUND_GRID_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The size of the display grid the video windows of a program are placed on. */
typedef struct sectab_target_bg_grid_dr_s {
  uint16_t i_horizontal_size; /**< horizontal_size, 14 bits */
  uint16_t i_vertical_size;   /**< vertical_size, 14 bits */
  uint8_t i_pel_aspect_ratio; /**< aspect_ratio_information, 4 bits */
} sectab_target_bg_grid_dr_t;

/** The decoded record of a descriptor with tag 0x07, cached in p_descriptor; null for a null
 * descriptor, another tag or a length the descriptor cannot have. Owned by the descriptor. */
SECTAB_API sectab_target_bg_grid_dr_t* sectab_DecodeTargetBgGridDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded; null when out of memory. When b_duplicate is true, a copy
 * of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenTargetBgGridDr(sectab_target_bg_grid_dr_t* p_decoded,
                                                         bool b_duplicate);

SECTAB_END_DECLS

#endif
