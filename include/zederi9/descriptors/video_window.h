/** @file
 * zederi9: the video window descriptor (ISO/IEC 13818-1 2.6.14, tag 0x08).
 */
#ifndef ZEDERI9_DESCRIPTORS_VIDEO_WINDOW_H
#define ZEDERI9_DESCRIPTORS_VIDEO_WINDOW_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Where a video stream's window sits on the target background grid. */
typedef struct sectab_vwindow_dr_s {
  uint16_t i_horizontal_offset; /**< horizontal_offset, 14 bits */
  uint16_t i_vertical_offset;   /**< vertical_offset, 14 bits */
  uint8_t i_window_priority;    /**< window_priority, 4 bits */
} sectab_vwindow_dr_t;

/** The decoded record of a descriptor with tag 0x08, cached in p_descriptor; null for a null
 * descriptor, another tag or a length the descriptor cannot have. Owned by the descriptor. */
SECTAB_API sectab_vwindow_dr_t* sectab_DecodeVWindowDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded; null when out of memory. When b_duplicate is true, a copy
 * of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenVWindowDr(sectab_vwindow_dr_t* p_decoded,
                                                    bool b_duplicate);

SECTAB_END_DECLS

#endif
