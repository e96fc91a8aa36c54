/** @file
 * zederi9: the S2X satellite delivery system descriptor (tag 0x7F, extension 0x17, ETSI EN 300
 * 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_S2X_DELIVERY_SYSTEM_H
#define ZEDERI9_DESCRIPTORS_S2X_DELIVERY_SYSTEM_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One satellite channel. Frequency, orbital position and symbol rate stay BCD, as on the wire
 * (as in the satellite delivery system descriptor). */
typedef struct sectab_s2x_channel_s {
  uint32_t i_frequency;        /**< frequency: eight BCD digits, GHz with five decimals */
  uint16_t i_orbital_position; /**< orbital_position: four BCD digits */
  uint8_t i_west_east_flag;    /**< west_east_flag, 1 bit: 1 east */
  uint8_t i_polarization;      /**< polarization, 2 bits */
  uint8_t i_roll_off;          /**< roll_off, 3 bits */
  uint32_t i_symbol_rate;      /**< symbol_rate, 28 bits: seven BCD digits */
} sectab_s2x_channel_t;

/** The DVB-S2X parameters of a transport stream (in a NIT): receiver profiles, mode,
 * scrambling sequence, the master channel, and the time slice or the bonded channels the mode
 * adds. Fields the flags and the mode do not announce read 0. Allocated zero-filled. */
typedef struct sectab_s2x_delivery_system_dr_s {
  uint8_t i_receiver_profiles;               /**< receiver_profiles, 5 bits */
  uint8_t i_s2x_mode;                        /**< S2X_mode, 2 bits: 2 time slicing, 3 channel
                                                  bonding */
  bool b_scrambling_sequence_selector;       /**< scrambling_sequence_selector */
  uint8_t i_ts_gs_s2x_mode;                  /**< TS_GS_S2X_mode, 2 bits */
  uint32_t i_scrambling_sequence_index;      /**< scrambling_sequence_index, 18 bits */
  sectab_s2x_channel_t master_channel;       /**< the master channel */
  bool b_multiple_input_stream_flag;         /**< multiple_input_stream_flag */
  uint8_t i_input_stream_identifier;         /**< input_stream_identifier */
  uint8_t i_timeslice_number;                /**< timeslice_number, in S2X_mode 2 */
  uint8_t i_num_channel_bonded_minus_one;    /**< num_channel_bonded_minus_one, 1 bit, in
                                                  S2X_mode 3 */
  sectab_s2x_channel_t p_bonded_channels[2]; /**< the other bonded channels, in S2X_mode 3 */
  uint8_t i_reserved_length;                 /**< bytes of i_reserved in use, at most 241 */
  uint8_t i_reserved[241];                   /**< reserved_zero_future_use bytes that follow */
} sectab_s2x_delivery_system_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x17, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, a length
 * shorter than the fields its flags and mode announce, or out of memory. */
SECTAB_API sectab_s2x_delivery_system_dr_t* sectab_DecodeS2xDeliverySystemDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then the fields as the flags and the mode announce them
 * (reserved bits written as 0, values not masked) and the reserved bytes. Null when
 * i_reserved_length exceeds 241 or the descriptor would exceed 255 bytes, or out of memory. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenS2xDeliverySystemDr(
    sectab_s2x_delivery_system_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
