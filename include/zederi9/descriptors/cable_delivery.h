/** @file
 * zederi9: the cable delivery system descriptor (tag 0x44, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_CABLE_DELIVERY_H
#define ZEDERI9_DESCRIPTORS_CABLE_DELIVERY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Frequency and symbol rate stay BCD, as on the wire. */
typedef struct sectab_cable_deliv_sys_dr_s {
  uint32_t i_frequency;   /**< frequency: eight BCD digits, MHz with four decimals */
  uint8_t i_modulation;   /**< modulation: 1 16-QAM, 2 32-QAM, 3 64-QAM, 4 128-QAM, 5 256-QAM */
  uint32_t i_symbol_rate; /**< symbol_rate, 28 bits: seven BCD digits, Msymbol/s with four
                               decimals */
  uint8_t i_fec_inner;    /**< FEC_inner, 4 bits */
  uint8_t i_fec_outer;    /**< FEC_outer, 4 bits */
} sectab_cable_deliv_sys_dr_t;

/** The decoded record of a descriptor with tag 0x44, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 11 bytes, or out of memory. Only the first 11
 * bytes are read. */
SECTAB_API sectab_cable_deliv_sys_dr_t* sectab_DecodeCableDelivSysDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. An 11-byte descriptor; each sub-byte field is masked to its width. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenCableDelivSysDr(sectab_cable_deliv_sys_dr_t* p_decoded,
                                                          bool b_duplicate);

SECTAB_END_DECLS

#endif
