/** @file
 * zederi9: DVB frequency list descriptor (tag 0x62, ETSI EN 300 468 6.2.17).
 */
#ifndef ZEDERI9_DESCRIPTORS_FREQUENCY_LIST_H
#define ZEDERI9_DESCRIPTORS_FREQUENCY_LIST_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The other frequencies on which a transport stream is carried. */
typedef struct sectab_frequency_list_dr_s {
  uint8_t i_coding_type;             /**< coding_type, 2 bits: 1 satellite, 2 cable,
                                          3 terrestrial */
  uint8_t i_number_of_frequencies;   /**< entries of p_center_frequencies in use, at most 63 */
  uint32_t p_center_frequencies[63]; /**< centre_frequency: the BCD digits converted to a
                                          number for coding types 1 and 2 (units of 10 kHz
                                          and 100 Hz); as read for type 3 (units of 10 Hz) */
} sectab_frequency_list_dr_t;

/** The decoded record of a descriptor with tag 0x62, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length that is not 1 plus a multiple of 4, or out of
 * memory. There is no generator. */
SECTAB_API sectab_frequency_list_dr_t* sectab_DecodeFrequencyListDr(
    sectab_descriptor_t* p_descriptor);

/** The number spelt by eight packed BCD digits, most significant in the top nibble. A nibble
 * above 9 is not refused: it counts its value times its weight. */
SECTAB_API uint32_t sectab_Bcd8ToUint32(uint32_t i_bcd);

SECTAB_END_DECLS

#endif
