/** @file
 * zederi9: the E-AC-3 audio descriptor of ATSC (tag 0xCC, ATSC A/52 annex G).
 */
#ifndef ZEDERI9_DESCRIPTORS_ATSC_EAC3_H
#define ZEDERI9_DESCRIPTORS_ATSC_EAC3_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** An enhanced AC-3 audio stream in an ATSC PMT (the DVB descriptor of tag 0x7A is
 * enhanced_ac3.h): three bytes of flags and coding parameters, the fields the flags announce, then
 * additional info. A field whose flag is clear reads 0. Allocated zero-filled. */
typedef struct sectab_atsc_eac3_dr_s {
  bool b_bsid_flag;                 /**< bsid_flag */
  bool b_mainid_flag;               /**< mainid_flag: announces priority and mainid */
  bool b_asvc_flag;                 /**< asvc_flag: announces asvc */
  bool b_mixinfoexists;             /**< mixinfoexists */
  bool b_substream1_flag;           /**< substream1_flag: announces substream1 and its language */
  bool b_substream2_flag;           /**< substream2_flag: announces substream2 and its language */
  bool b_substream3_flag;           /**< substream3_flag: announces substream3 and its language */
  bool b_full_service_flag;         /**< full_service_flag */
  uint8_t i_audio_service_type;     /**< audio_service_type, 3 bits */
  uint8_t i_number_of_channels;     /**< number_of_channels, 3 bits */
  bool b_language_flag;             /**< language_flag: announces language */
  bool b_language_flag_2;           /**< language_flag_2: announces language_2 */
  uint8_t i_bsid;                   /**< bsid, 5 bits */
  uint8_t i_priority;               /**< priority, 2 bits */
  uint8_t i_mainid;                 /**< mainid, 3 bits */
  uint8_t i_asvc;                   /**< asvc */
  uint8_t i_substream1;             /**< substream1 */
  uint8_t i_substream2;             /**< substream2 */
  uint8_t i_substream3;             /**< substream3 */
  uint8_t i_language[3];            /**< language: ISO 639-2 code */
  uint8_t i_language_2[3];          /**< language_2 */
  uint8_t i_substream1_lang[3];     /**< substream1_lang */
  uint8_t i_substream2_lang[3];     /**< substream2_lang */
  uint8_t i_substream3_lang[3];     /**< substream3_lang */
  uint8_t i_additional_info_length; /**< bytes of i_additional_info in use, at most 252 */
  uint8_t i_additional_info[252];   /**< additional_info: what follows the announced fields */
} sectab_atsc_eac3_dr_t;

/** The decoded record of a descriptor with tag 0xCC, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 3 bytes or fewer than the fields the flags
 * announce, or out of memory. The caller decodes it in an ATSC stream; the reserved bits are not
 * part of the record. */
SECTAB_API sectab_atsc_eac3_dr_t* sectab_DecodeAtscEac3Dr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the three
 * bytes (reserved bits written as 1, values kept to their bits), the fields the flags announce,
 * then the additional info. Null when i_additional_info_length exceeds 252, the descriptor would
 * exceed 255 bytes, or out of memory. When b_duplicate is true, a copy of the record is attached
 * as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenAtscEac3Dr(sectab_atsc_eac3_dr_t* p_decoded,
                                                     bool b_duplicate);

SECTAB_END_DECLS

#endif
