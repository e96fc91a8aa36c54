/** @file
 * zederi9: the DTS audio stream descriptor (tag 0x7B, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_DTS_H
#define ZEDERI9_DESCRIPTORS_DTS_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The coding parameters of a DTS audio stream (annex G of ETSI EN 300 468), then additional
 * info. Allocated zero-filled. */
typedef struct sectab_dts_dr_s {
  uint8_t i_sample_rate_code;       /**< sample_rate_code, 4 bits */
  uint8_t i_bit_rate_code;          /**< bit_rate_code, 6 bits */
  uint8_t i_nblks;                  /**< nblks, 7 bits */
  uint16_t i_fsize;                 /**< fsize, 14 bits */
  uint8_t i_surround_mode;          /**< surround_mode, 6 bits */
  bool b_lfe_flag;                  /**< lfe_flag */
  uint8_t i_extended_surround_flag; /**< extended_surround_flag, 2 bits */
  uint8_t i_additional_info_length; /**< bytes of i_additional_info in use, at most 250 */
  uint8_t i_additional_info[250];   /**< additional_info_byte: what follows the five bytes */
} sectab_dts_dr_t;

/** The decoded record of a descriptor with tag 0x7B, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 5 bytes, or out of memory. */
SECTAB_API sectab_dts_dr_t* sectab_DecodeDtsDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the five
 * bytes of the fields (not masked: a value wider than its field spills into the one before it),
 * then the additional info. Null when i_additional_info_length exceeds 250 or out of memory. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenDtsDr(sectab_dts_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
