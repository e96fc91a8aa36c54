/** @file
 * zederi9: the satellite delivery system descriptor (tag 0x43, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_SATELLITE_DELIVERY_H
#define ZEDERI9_DESCRIPTORS_SATELLITE_DELIVERY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Frequency, orbital position and symbol rate stay BCD, as on the wire. */
typedef struct sectab_sat_deliv_sys_dr_s {
  uint32_t i_frequency;        /**< frequency: eight BCD digits, GHz with five decimals */
  uint16_t i_orbital_position; /**< orbital_position: four BCD digits, degrees with one
                                    decimal */
  uint8_t i_west_east_flag;    /**< west_east_flag, 1 bit: 1 east */
  uint8_t i_polarization;      /**< polarization, 2 bits: linear horizontal, vertical, circular
                                    left, right */
  uint8_t i_roll_off;          /**< roll_off, 2 bits (DVB-S2) */
  uint8_t i_modulation_system; /**< modulation_system, 1 bit: 0 DVB-S, 1 DVB-S2 */
  uint8_t i_modulation_type;   /**< modulation_type, 2 bits */
  uint32_t i_symbol_rate;      /**< symbol_rate, 28 bits: seven BCD digits, Msymbol/s with four
                                    decimals */
  uint8_t i_fec_inner;         /**< FEC_inner, 4 bits */
} sectab_sat_deliv_sys_dr_t;

/** The decoded record of a descriptor with tag 0x43, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 11 bytes, or out of memory. Only the first 11
 * bytes are read. */
SECTAB_API sectab_sat_deliv_sys_dr_t* sectab_DecodeSatDelivSysDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. An 11-byte descriptor; each sub-byte field is masked to its width. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenSatDelivSysDr(sectab_sat_deliv_sys_dr_t* p_decoded,
                                                        bool b_duplicate);

SECTAB_END_DECLS

#endif
