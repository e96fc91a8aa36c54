/** @file
 * zederi9: the satellite delivery system descriptor (tag 0x43, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_SATELLITE_DELIVERY_H
#define ZEDERI9_DESCRIPTORS_SATELLITE_DELIVERY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Frequency, orbital position and symbol rate stay BCD, as on the wire. */
typedef struct sectab_sat_deliv_sys_dr_s {
  uint32_t i_frequency;        /**< eight BCD digits */
  uint16_t i_orbital_position; /**< four BCD digits */
  uint8_t i_west_east_flag;    /**< 1 bit */
  uint8_t i_polarization;      /**< 2 bits */
  uint8_t i_roll_off;          /**< 2 bits */
  uint8_t i_modulation_system; /**< 1 bit */
  uint8_t i_modulation_type;   /**< 2 bits */
  uint32_t i_symbol_rate;      /**< 28 bits: seven BCD digits */
  uint8_t i_fec_inner;         /**< 4 bits */
} sectab_sat_deliv_sys_dr_t;

SECTAB_API sectab_sat_deliv_sys_dr_t* sectab_DecodeSatDelivSysDr(sectab_descriptor_t* p_descriptor);
SECTAB_API sectab_descriptor_t* sectab_GenSatDelivSysDr(sectab_sat_deliv_sys_dr_t* p_decoded,
                                                        bool b_duplicate);

SECTAB_END_DECLS

#endif
