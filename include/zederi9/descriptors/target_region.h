/** @file
 * zederi9: the target region descriptor (tag 0x7F, extension 0x09, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_TARGET_REGION_H
#define ZEDERI9_DESCRIPTORS_TARGET_REGION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One target region: a country (when it differs from the descriptor's) and a region code down
 * to i_region_depth levels; the codes below the depth read 0. */
typedef struct sectab_target_region_s {
  bool b_country_code_flag;        /**< country_code_flag: i_country_code is present */
  uint8_t i_country_code[3];       /**< country_code, as on the wire */
  uint8_t i_region_depth;          /**< region_depth, 2 bits: 0 the whole country, 1 to 3 */
  uint8_t i_primary_region_code;   /**< primary_region_code, from depth 1 */
  uint8_t i_secondary_region_code; /**< secondary_region_code, from depth 2 */
  uint16_t i_tertiary_region_code; /**< tertiary_region_code, at depth 3 */
} sectab_target_region_t;

/** The regions a service, a transport stream or a network is intended for (in an SDT,
 * NIT or BAT), each a country code and region codes whose names a target region name descriptor
 * gives. Allocated zero-filled. */
typedef struct sectab_target_region_dr_s {
  uint8_t i_country_code[3];             /**< country_code, as on the wire */
  uint8_t i_regions_number;              /**< regions in use, at most 251 */
  sectab_target_region_t p_regions[251]; /**< the regions in wire order */
} sectab_target_region_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x09, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, fewer
 * than 3 bytes after the extension tag, a region cut short, or out of memory. */
SECTAB_API sectab_target_region_dr_t* sectab_DecodeTargetRegionDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then the country code and each region (its five reserved bits
 * written as 1, values not masked). Null when i_regions_number exceeds 251 or the descriptor
 * would exceed 255 bytes, or out of memory. When b_duplicate is true, a copy of the record is
 * attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenTargetRegionDr(sectab_target_region_dr_t* p_decoded,
                                                         bool b_duplicate);

SECTAB_END_DECLS

#endif
