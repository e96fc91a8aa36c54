/** @file
 * zederi9: the AC-3 audio stream descriptor (tag 0x81, ATSC A/52).
 */
#ifndef ZEDERI9_DESCRIPTORS_AC3_AUDIO_H
#define ZEDERI9_DESCRIPTORS_AC3_AUDIO_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Three fixed bytes and optional parts. Allocated zero-filled: a part the descriptor does not
 * carry completely, and every part after it, read 0. Flags are 32-bit, 0 or 1. */
typedef struct sectab_ac3_audio_dr_s {
  uint8_t i_sample_rate_code; /**< sample_rate_code, 3 bits */
  uint8_t i_bsid;             /**< bsid (bit stream identification), 5 bits */
  uint8_t i_bit_rate_code;    /**< bit_rate_code, 6 bits */
  uint8_t i_surround_mode;    /**< surround_mode, 2 bits */
  uint8_t i_bsmod;            /**< bsmod (bit stream mode), 3 bits */
  uint8_t i_num_channels;     /**< num_channels, 4 bits */
  uint32_t b_full_svc;        /**< full_svc */
  uint8_t i_langcod;          /**< langcod */
  uint8_t i_langcod2;         /**< langcod2: only when i_num_channels is 0 */
  uint8_t i_mainid;           /**< mainid, 3 bits, when i_bsmod is below 2 */
  uint8_t i_priority;         /**< priority, 2 bits, when i_bsmod is below 2 */
  uint8_t i_asvcflags;        /**< asvcflags, when i_bsmod is 2 or more */
  uint8_t i_textlen;          /**< textlen: text bytes in i_text, 7 bits */
  uint32_t b_text_code;       /**< text_code */
  uint8_t i_text[128];        /**< the text bytes, then zeros */
  uint32_t b_language_flag;   /**< language_flag: i_language is present */
  uint32_t b_language_flag_2; /**< language_flag_2: i_language_2 is present */
  uint8_t i_language[3];      /**< the first ISO 639 language code, as on the wire */
  uint8_t i_language_2[3];    /**< the second ISO 639 language code, as on the wire */
} sectab_ac3_audio_dr_t;

/** The decoded record of a descriptor with tag 0x81, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 3 bytes, or out of memory. Decoding stops before
 * the first optional part whose bytes are not all there. There is no generator. */
SECTAB_API sectab_ac3_audio_dr_t* sectab_DecodeAc3AudioDr(sectab_descriptor_t* p_descriptor);

SECTAB_END_DECLS

#endif
