/** @file
 * zederi9: the cable delivery system descriptor (tag 0x44, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_CABLE_DELIVERY_H
#define ZEDERI9_DESCRIPTORS_CABLE_DELIVERY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Frequency and symbol rate stay BCD, as on the wire. */
typedef struct sectab_cable_deliv_sys_dr_s {
  uint32_t i_frequency; /**< eight BCD digits */
  uint8_t i_modulation;
  uint32_t i_symbol_rate; /**< 28 bits: seven BCD digits */
  uint8_t i_fec_inner;    /**< 4 bits */
  uint8_t i_fec_outer;    /**< 4 bits */
} sectab_cable_deliv_sys_dr_t;

SECTAB_API sectab_cable_deliv_sys_dr_t* sectab_DecodeCableDelivSysDr(
    sectab_descriptor_t* p_descriptor);
SECTAB_API sectab_descriptor_t* sectab_GenCableDelivSysDr(sectab_cable_deliv_sys_dr_t* p_decoded,
                                                          bool b_duplicate);

SECTAB_END_DECLS

#endif
