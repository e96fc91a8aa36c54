/** @file
 * zederi9: the target region name descriptor (tag 0x7F, extension 0x0A, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_TARGET_REGION_NAME_H
#define ZEDERI9_DESCRIPTORS_TARGET_REGION_NAME_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The name of one region, and its region codes down to i_region_depth levels; the codes below
 * the depth read 0. */
typedef struct sectab_target_region_name_s {
  uint8_t i_region_depth;          /**< region_depth, 2 bits: 1 to 3 */
  uint8_t i_region_name_length;    /**< bytes of i_region_name in use, 6 bits: at most 63 */
  uint8_t i_region_name[63];       /**< region_name: a DVB string, undecoded */
  uint8_t i_primary_region_code;   /**< primary_region_code */
  uint8_t i_secondary_region_code; /**< secondary_region_code, from depth 2 */
  uint16_t i_tertiary_region_code; /**< tertiary_region_code, at depth 3 */
} sectab_target_region_name_t;

/** The names, in one language, of the regions of one country that target region
 * descriptors refer to (in a NIT or BAT). Allocated zero-filled. */
typedef struct sectab_target_region_name_dr_s {
  uint8_t i_country_code[3];                  /**< country_code, as on the wire */
  uint8_t i_iso_639_language_code[3];         /**< ISO_639_language_code of the names */
  uint8_t i_regions_number;                   /**< regions in use, at most 124 */
  sectab_target_region_name_t p_regions[124]; /**< the regions in wire order */
} sectab_target_region_name_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x0A, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, fewer
 * than 6 bytes after the extension tag, a region cut short, or out of memory. */
SECTAB_API sectab_target_region_name_dr_t* sectab_DecodeTargetRegionNameDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then the country and language codes and each region. Null when
 * i_regions_number exceeds 124, a name is longer than 63 bytes, the descriptor would exceed 255
 * bytes, or out of memory. Values are not masked. When b_duplicate is true, a copy of the record is
 * attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenTargetRegionNameDr(
    sectab_target_region_name_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
