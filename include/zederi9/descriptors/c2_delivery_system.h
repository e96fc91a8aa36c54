/** @file
 * zederi9: the C2 delivery system descriptor (tag 0x7F, extension 0x0D, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_C2_DELIVERY_SYSTEM_H
#define ZEDERI9_DESCRIPTORS_C2_DELIVERY_SYSTEM_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The DVB-C2 data slice and physical layer pipe of a transport stream, and the
 * tuning parameters of its C2 system. */
typedef struct sectab_c2_delivery_system_dr_s {
  uint8_t i_plp_id;                          /**< plp_id */
  uint8_t i_data_slice_id;                   /**< data_slice_id */
  uint32_t i_c2_system_tuning_frequency;     /**< C2_System_tuning_frequency, in Hz */
  uint8_t i_c2_system_tuning_frequency_type; /**< C2_System_tuning_frequency_type, 2 bits */
  uint8_t i_active_ofdm_symbol_duration;     /**< active_OFDM_symbol_duration, 3 bits */
  uint8_t i_guard_interval;                  /**< guard_interval, 3 bits */
} sectab_c2_delivery_system_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x0D, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, a length
 * other than 7 after the extension tag, or out of memory. */
SECTAB_API sectab_c2_delivery_system_dr_t* sectab_DecodeC2DeliverySystemDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then the seven bytes of the fields (8 bytes; not masked: a
 * value wider than its field spills into the one before it); null when out of memory. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenC2DeliverySystemDr(
    sectab_c2_delivery_system_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
