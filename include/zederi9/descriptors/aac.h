/** @file
 * zederi9: the AAC descriptor (tag 0x7C, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_AAC_H
#define ZEDERI9_DESCRIPTORS_AAC_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Profile and level, AAC type and additional info. The two values go through the library's
 * value tables: a profile_and_level byte outside the known list decodes to 0 (and 0 generates
 * the byte 0x56); the AAC_type ranges 0x06-0x3F, 0x4B-0xAF and 0xB0-0xFE fold onto 0x06, 0x4B
 * and 0xB0. A decoded record carries its additional info right behind itself in the same
 * allocation. Allocated zero-filled. */
typedef struct sectab_aac_dr_s {
  uint32_t i_profile_and_level;     /**< profile_and_level, through the profile table */
  bool b_type;                      /**< AAC_type_flag: i_type is present */
  uint32_t i_type;                  /**< AAC_type, through the type table; 0 without the flag */
  uint8_t i_additional_info_length; /**< bytes of additional_info_byte */
  uint8_t* p_additional_info;       /**< the additional info bytes, right behind the record in a
                                         decoded one; null for a one-byte descriptor */
  bool b_saoc_de;                   /**< SAOC_DE_flag (bit 6 of the flag byte); false in records
                                         made without it */
} sectab_aac_dr_t;

/** The decoded record of a descriptor with tag 0x7C, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, length 0, a two-byte descriptor whose flag announces a type
 * byte that is not there, or out of memory. */
SECTAB_API sectab_aac_dr_t* sectab_DecodeAACDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor, owned by the caller until it is added to a table: the profile byte alone when
 * the record has no type, no SAOC_DE flag and no additional info; otherwise profile, the flag byte
 * (0x80 with a type, 0x40 with b_saoc_de, the other bits 0), the type byte when b_type, and the
 * i_additional_info_length bytes at p_additional_info. Null when the length exceeds 255,
 * p_additional_info is null behind a non-zero length, or out of memory. A copy attached with
 * b_duplicate from a record whose additional info lies behind it carries the bytes behind itself.
 */
SECTAB_API sectab_descriptor_t* sectab_GenAACDr(sectab_aac_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
