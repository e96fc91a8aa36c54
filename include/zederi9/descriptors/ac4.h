/** @file
 * zederi9: the AC-4 descriptor (tag 0x7F, extension 0x15, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_AC4_H
#define ZEDERI9_DESCRIPTORS_AC4_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** An AC-4 audio stream (annex D of ETSI EN 300 468): its dialogue enhancement and
 * channel mode, the table of contents of its decoder specific information, and additional info.
 * Fields that their flag does not announce read 0. Allocated zero-filled. */
typedef struct sectab_ac4_dr_s {
  bool b_ac4_config_flag;                /**< ac4_config_flag: the configuration byte follows */
  bool b_ac4_toc_flag;                   /**< ac4_toc_flag: the table of contents follows */
  bool b_ac4_dialog_enhancement_enabled; /**< ac4_dialog_enhancement_enabled */
  uint8_t i_ac4_channel_mode;            /**< ac4_channel_mode, 2 bits */
  uint8_t i_ac4_dsi_toc_length;          /**< bytes of i_ac4_dsi_toc in use, at most 252 */
  uint8_t i_ac4_dsi_toc[252];            /**< ac4_dsi_byte: the table of contents */
  uint8_t i_additional_info_length;      /**< bytes of i_additional_info in use, at most 253 */
  uint8_t i_additional_info[253];        /**< additional_info_byte: what follows */
} sectab_ac4_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x15, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, an empty
 * selector, a configuration byte or table of contents announced but cut, or out of memory. */
SECTAB_API sectab_ac4_dr_t* sectab_DecodeAc4Dr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then the flag byte, the configuration byte when
 * b_ac4_config_flag, the table of contents when b_ac4_toc_flag, and the additional info; reserved
 * bits are written as 0 and values are not masked. Null when a length exceeds its array or the
 * descriptor would exceed 255 bytes, or out of memory. When b_duplicate is true, a copy of the
 * record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenAc4Dr(sectab_ac4_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
