/** @file
 * zederi9: the enhanced AC-3 descriptor (tag 0x7A, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_ENHANCED_AC3_H
#define ZEDERI9_DESCRIPTORS_ENHANCED_AC3_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** An enhanced AC-3 (E-AC-3) audio stream in a DVB PMT (annex D of ETSI EN 300 468). Each flag
 * but b_mixinfoexists announces the byte beside it; a value whose flag is clear reads 0.
 * Allocated zero-filled. */
typedef struct sectab_enhanced_ac3_dr_s {
  bool b_component_type_flag;       /**< component_type_flag */
  bool b_bsid_flag;                 /**< bsid_flag */
  bool b_mainid_flag;               /**< mainid_flag */
  bool b_asvc_flag;                 /**< asvc_flag */
  bool b_mixinfoexists;             /**< mixinfoexists: the stream carries mixing metadata */
  bool b_substream1_flag;           /**< substream1_flag */
  bool b_substream2_flag;           /**< substream2_flag */
  bool b_substream3_flag;           /**< substream3_flag */
  uint8_t i_component_type;         /**< component_type */
  uint8_t i_bsid;                   /**< bsid */
  uint8_t i_mainid;                 /**< mainid */
  uint8_t i_asvc;                   /**< asvc */
  uint8_t i_substream1;             /**< substream1 */
  uint8_t i_substream2;             /**< substream2 */
  uint8_t i_substream3;             /**< substream3 */
  uint8_t i_additional_info_length; /**< bytes of i_additional_info in use, at most 254 */
  uint8_t i_additional_info[254];   /**< additional_info_byte: what follows the flagged bytes */
} sectab_enhanced_ac3_dr_t;

/** The decoded record of a descriptor with tag 0x7A, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, length 0, a length shorter than the flag byte and the bytes
 * its flags announce, or out of memory. */
SECTAB_API sectab_enhanced_ac3_dr_t* sectab_DecodeEnhancedAc3Dr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the flag
 * byte, the byte of each set flag, then the additional info. Null when i_additional_info_length
 * exceeds 254, the descriptor would exceed 255 bytes, or out of memory. When b_duplicate is true,
 * a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenEnhancedAc3Dr(sectab_enhanced_ac3_dr_t* p_decoded,
                                                        bool b_duplicate);

SECTAB_END_DECLS

#endif
