/** @file
 * zederi9: DVB terrestrial delivery system descriptor (tag 0x5A, ETSI EN 300 468 6.2.13.4).
 */
#ifndef ZEDERI9_DESCRIPTORS_TERRESTRIAL_DELIVERY_H
#define ZEDERI9_DESCRIPTORS_TERRESTRIAL_DELIVERY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Each bit field in its own byte, right-aligned. */
typedef struct sectab_terr_deliv_sys_dr_s {
  uint32_t i_centre_frequency;     /**< units of 10 Hz, binary */
  uint8_t i_bandwidth;             /**< 3 bits */
  uint8_t i_priority;              /**< 1 bit */
  uint8_t i_time_slice_indicator;  /**< 1 bit */
  uint8_t i_mpe_fec_indicator;     /**< 1 bit */
  uint8_t i_constellation;         /**< 2 bits */
  uint8_t i_hierarchy_information; /**< 3 bits */
  uint8_t i_code_rate_hp_stream;   /**< 3 bits */
  uint8_t i_code_rate_lp_stream;   /**< 3 bits */
  uint8_t i_guard_interval;        /**< 2 bits */
  uint8_t i_transmission_mode;     /**< 2 bits */
  uint8_t i_other_frequency_flag;  /**< 1 bit */
} sectab_terr_deliv_sys_dr_t;

/** The decoded record, or null (another tag, or under 7 bytes; only 7 are read). */
SECTAB_API sectab_terr_deliv_sys_dr_t* sectab_DecodeTerrDelivSysDr(
    sectab_descriptor_t* p_descriptor);
/** A new 11-byte descriptor; the four reserved bytes at the end are 0xFF. */
SECTAB_API sectab_descriptor_t* sectab_GenTerrDelivSysDr(sectab_terr_deliv_sys_dr_t* p_decoded,
                                                         bool b_duplicate);

SECTAB_END_DECLS

#endif
