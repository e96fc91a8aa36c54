/** @file
 * zederi9: DVB terrestrial delivery system descriptor (tag 0x5A, ETSI EN 300 468 6.2.13.4).
 */
#ifndef ZEDERI9_DESCRIPTORS_TERRESTRIAL_DELIVERY_H
#define ZEDERI9_DESCRIPTORS_TERRESTRIAL_DELIVERY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The tuning parameters of a DVB-T transport stream (in a NIT). Each bit field in its own
 * byte, right-aligned, with the wire's codes. */
typedef struct sectab_terr_deliv_sys_dr_s {
  uint32_t i_centre_frequency;     /**< units of 10 Hz, binary */
  uint8_t i_bandwidth;             /**< bandwidth, 3 bits: 0 8 MHz, 1 7 MHz, 2 6 MHz, 3 5 MHz */
  uint8_t i_priority;              /**< priority, 1 bit: 1 high-priority stream */
  uint8_t i_time_slice_indicator;  /**< Time_Slicing_indicator, 1 bit */
  uint8_t i_mpe_fec_indicator;     /**< MPE-FEC_indicator, 1 bit */
  uint8_t i_constellation;         /**< constellation, 2 bits: QPSK, 16-QAM, 64-QAM */
  uint8_t i_hierarchy_information; /**< hierarchy_information, 3 bits */
  uint8_t i_code_rate_hp_stream;   /**< code_rate-HP_stream, 3 bits */
  uint8_t i_code_rate_lp_stream;   /**< code_rate-LP_stream, 3 bits */
  uint8_t i_guard_interval;        /**< guard_interval, 2 bits: 1/32, 1/16, 1/8, 1/4 */
  uint8_t i_transmission_mode;     /**< transmission_mode, 2 bits: 2k, 8k, 4k */
  uint8_t i_other_frequency_flag;  /**< other_frequency_flag, 1 bit */
} sectab_terr_deliv_sys_dr_t;

/** The decoded record of a descriptor with tag 0x5A, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 7 bytes, or out of memory. Only the first 7 bytes
 * are read. */
SECTAB_API sectab_terr_deliv_sys_dr_t* sectab_DecodeTerrDelivSysDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. An 11-byte descriptor; the four reserved bytes at the end are 0xFF. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenTerrDelivSysDr(sectab_terr_deliv_sys_dr_t* p_decoded,
                                                         bool b_duplicate);

SECTAB_END_DECLS

#endif
