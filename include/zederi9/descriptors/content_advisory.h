/** @file
 * zederi9: the content advisory descriptor (tag 0x87, ATSC A/65): the ratings of an event or a
 * channel in one or more rating regions.
 */
#ifndef ZEDERI9_DESCRIPTORS_CONTENT_ADVISORY_H
#define ZEDERI9_DESCRIPTORS_CONTENT_ADVISORY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One rated dimension of a rating region. */
typedef struct sectab_content_advisory_dimension_s {
  uint8_t i_rating_dimension_j; /**< rating_dimension_j: a dimension of the region's RRT */
  uint8_t i_rating_value;       /**< rating_value, 4 bits */
} sectab_content_advisory_dimension_t;

/** The ratings in one rating region. Its dimensions are the next i_rated_dimensions entries of
 * the record's p_dimensions, after those of the regions before it; its rating description (a
 * multiple string structure) is i_rating_description_length bytes of the record's
 * i_description_bytes from i_rating_description_offset. */
typedef struct sectab_content_advisory_region_s {
  uint8_t i_rating_region;             /**< rating_region */
  uint8_t i_rated_dimensions;          /**< rated_dimensions */
  uint8_t i_rating_description_length; /**< rating_description_length */
  uint8_t i_rating_description_offset; /**< where the text starts in i_description_bytes */
} sectab_content_advisory_region_t;

/** The content advisory of an event (in an ATSC EIT) or a channel (in a PMT). Allocated
 * zero-filled. */
typedef struct sectab_content_advisory_dr_s {
  uint8_t i_rating_region_count;                         /**< rating_region_count, at most 63 */
  sectab_content_advisory_region_t p_regions[63];        /**< the regions in wire order */
  uint8_t i_dimensions_number;                           /**< dimensions of all regions */
  sectab_content_advisory_dimension_t p_dimensions[125]; /**< the dimensions, region by region */
  uint8_t i_description_bytes[251];                      /**< the descriptions, one after another */
} sectab_content_advisory_dr_t;

/** The decoded record of a descriptor with tag 0x87, cached in p_descriptor and owned by it;
 * null for a null descriptor, another tag, length 0, regions that do not fill the payload
 * exactly (a region, its dimensions or its description cut by the end, or bytes left after the
 * counted regions: a payload of the DVB private tag 0x87 is then never taken for one), or out of
 * memory. The caller decodes it in an ATSC stream; the reserved bits are not part of the record. */
SECTAB_API sectab_content_advisory_dr_t* sectab_DecodeContentAdvisoryDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * count, then each region's dimensions and description (reserved bits written as 1, values kept
 * to their bits). Null when i_rating_region_count exceeds 63, i_dimensions_number exceeds 125,
 * the regions' dimensions do not add up to i_dimensions_number, a description runs past
 * i_description_bytes, the descriptor would exceed 255 bytes, or out of memory. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenContentAdvisoryDr(sectab_content_advisory_dr_t* p_decoded,
                                                            bool b_duplicate);

SECTAB_END_DECLS

#endif
