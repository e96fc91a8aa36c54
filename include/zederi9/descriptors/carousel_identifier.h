/** @file
 * zederi9: the carousel identifier descriptor (tag 0x13, DVB data broadcasting).
 */
#ifndef ZEDERI9_DESCRIPTORS_CAROUSEL_IDENTIFIER_H
#define ZEDERI9_DESCRIPTORS_CAROUSEL_IDENTIFIER_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The private bytes (FormatID and what follows) sit right behind the record, in the same
 * allocation; p_private_data points there. */
typedef struct sectab_carousel_id_dr_s {
  uint32_t i_carousel_id;     /**< carousel_id */
  uint8_t i_private_data_len; /**< bytes from the FormatID byte to the end, at least 1 */
  uint8_t* p_private_data;    /**< those bytes, right behind the record */
} sectab_carousel_id_dr_t;

/** The decoded record of a descriptor with tag 0x13, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 5 bytes, or out of memory. There is no generator.
 */
SECTAB_API sectab_carousel_id_dr_t* sectab_DecodeCarouselIdDr(sectab_descriptor_t* p_descriptor);

SECTAB_END_DECLS

#endif
