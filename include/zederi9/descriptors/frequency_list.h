/** @file
 * zederi9: DVB frequency list descriptor (tag 0x62, ETSI EN 300 468 6.2.17).
 */
#ifndef ZEDERI9_DESCRIPTORS_FREQUENCY_LIST_H
#define ZEDERI9_DESCRIPTORS_FREQUENCY_LIST_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_frequency_list_dr_s {
  uint8_t i_coding_type;             /**< 2 bits: 1 satellite, 2 cable, 3 terrestrial */
  uint8_t i_number_of_frequencies;   /**< at most 63 */
  uint32_t p_center_frequencies[63]; /**< BCD converted to binary for coding types 1 and 2 */
} sectab_frequency_list_dr_t;

/** The decoded record, or null (another tag, or a length that is not 1 + a multiple of 4).
 * There is no generator. */
SECTAB_API sectab_frequency_list_dr_t* sectab_DecodeFrequencyListDr(
    sectab_descriptor_t* p_descriptor);

/** The number spelt by eight packed BCD digits, most significant in the top nibble. A nibble
 * above 9 is not refused: it counts its value times its weight. */
SECTAB_API uint32_t sectab_Bcd8ToUint32(uint32_t i_bcd);

SECTAB_END_DECLS

#endif
