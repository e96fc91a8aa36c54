/** @file
 * zederi9: the green extension descriptor (tag 0x3F, extension 0x07, ISO/IEC 13818-1): the
 * energy-saving metadata of a video stream (ISO/IEC 23001-11).
 */
#ifndef ZEDERI9_DESCRIPTORS_GREEN_EXTENSION_H
#define ZEDERI9_DESCRIPTORS_GREEN_EXTENSION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The intervals of constant backlight voltage and the largest variations of a stream's green
 * metadata. Allocated zero-filled. */
typedef struct sectab_green_extension_dr_s {
  uint8_t i_num_constant_backlight_voltage_time_intervals; /**< 2 bits */
  uint16_t p_constant_backlight_voltage_time_interval[3];  /**< ..._interval */
  uint8_t i_num_max_variations;                            /**< num_max_variations, 2 bits */
  uint16_t p_max_variation[3];                             /**< max_variation */
} sectab_green_extension_dr_t;

/** The decoded record of a descriptor with tag 0x3F and extension tag 0x07, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, a length
 * after the extension tag other than the two counts and their 16-bit values, or out of memory. The
 * reserved bits are not part of the record. */
SECTAB_API sectab_green_extension_dr_t* sectab_DecodeGreenExtensionDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then each count (six reserved bits written as 1) and its values. Null when a
 * count exceeds 3 or out of memory. When b_duplicate is true, a copy of the record is attached as
 * the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenGreenExtensionDr(sectab_green_extension_dr_t* p_decoded,
                                                           bool b_duplicate);

SECTAB_END_DECLS

#endif
