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
  uint8_t i_sample_rate_code; /**< 3 bits */
  uint8_t i_bsid;             /**< 5 bits */
  uint8_t i_bit_rate_code;    /**< 6 bits */
  uint8_t i_surround_mode;    /**< 2 bits */
  uint8_t i_bsmod;            /**< 3 bits */
  uint8_t i_num_channels;     /**< 4 bits */
  uint32_t b_full_svc;
  uint8_t i_langcod;
  uint8_t i_langcod2;  /**< only when i_num_channels is 0 */
  uint8_t i_mainid;    /**< 3 bits, when i_bsmod is below 2 */
  uint8_t i_priority;  /**< 2 bits, when i_bsmod is below 2 */
  uint8_t i_asvcflags; /**< when i_bsmod is 2 or more */
  uint8_t i_textlen;   /**< 7 bits */
  uint32_t b_text_code;
  uint8_t i_text[128]; /**< the text bytes, then zeros */
  uint32_t b_language_flag;
  uint32_t b_language_flag_2;
  uint8_t i_language[3];
  uint8_t i_language_2[3];
} sectab_ac3_audio_dr_t;

/** The decoded record cached in the descriptor, or null (another tag, fewer than 3 bytes, or out
 * of memory). Decoding stops before the first optional part whose bytes are not all there. */
SECTAB_API sectab_ac3_audio_dr_t* sectab_DecodeAc3AudioDr(sectab_descriptor_t* p_descriptor);

SECTAB_END_DECLS

#endif
