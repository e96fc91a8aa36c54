/** @file
 * zederi9: the copyright descriptor (ISO/IEC 13818-1 2.6.24, tag 0x0D).
 */
#ifndef ZEDERI9_DESCRIPTORS_COPYRIGHT_H
#define ZEDERI9_DESCRIPTORS_COPYRIGHT_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A copyright identifier (registered like a format identifier) and its private information. */
typedef struct sectab_copyright_dr_s {
  uint32_t i_copyright_identifier; /**< copyright_identifier */
  uint8_t i_additional_length;     /**< bytes of i_additional_info in use, at most 251 */
  uint8_t i_additional_info[251];  /**< additional_copyright_info */
} sectab_copyright_dr_t;

/** The decoded record of a descriptor with tag 0x0D, cached in p_descriptor; null for a null
 * descriptor, another tag or a length the descriptor cannot have. Owned by the descriptor. */
SECTAB_API sectab_copyright_dr_t* sectab_DecodeCopyrightDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded; null when out of memory. i_additional_length above 251 is
 * first clamped to 251 in *p_decoded. When b_duplicate is true, a copy of the record is
 * attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenCopyrightDr(sectab_copyright_dr_t* p_decoded,
                                                      bool b_duplicate);

SECTAB_END_DECLS

#endif
