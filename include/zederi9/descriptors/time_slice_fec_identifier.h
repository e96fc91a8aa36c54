/** @file
 * zederi9: the time slice and FEC identifier descriptor (tag 0x77, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_TIME_SLICE_FEC_IDENTIFIER_H
#define ZEDERI9_DESCRIPTORS_TIME_SLICE_FEC_IDENTIFIER_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** How the elementary streams of a DVB-H service are time sliced and protected by MPE-FEC (in a
 * NIT, an INT or a PMT), as ETSI EN 301 192 codes it, with the selector bytes that follow kept
 * raw. Allocated zero-filled. */
typedef struct sectab_time_slice_fec_identifier_dr_s {
  bool b_time_slicing;          /**< time_slicing: the streams are time sliced */
  uint8_t i_mpe_fec;            /**< mpe_fec, 2 bits: 0 none, 1 Reed-Solomon(255, 191, 64) */
  uint8_t i_frame_size;         /**< frame_size, 3 bits */
  uint8_t i_max_burst_duration; /**< max_burst_duration */
  uint8_t i_max_average_rate;   /**< max_average_rate, 4 bits */
  uint8_t i_time_slice_fec_id;  /**< time_slice_fec_id, 4 bits: 0 for the layout above */
  uint8_t i_id_selector_length; /**< bytes of i_id_selector in use */
  uint8_t i_id_selector[252];   /**< id_selector_byte */
} sectab_time_slice_fec_identifier_dr_t;

/** The decoded record of a descriptor with tag 0x77, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 3 bytes, or out of memory. The reserved bits are
 * not part of the record. */
SECTAB_API sectab_time_slice_fec_identifier_dr_t* sectab_DecodeTimeSliceFecIdentifierDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the three
 * bytes of fields (reserved bits written as 1, values not masked), then the selector bytes. Null
 * when i_id_selector_length exceeds 252, or out of memory. When b_duplicate is true, a copy of
 * the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenTimeSliceFecIdentifierDr(
    sectab_time_slice_fec_identifier_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
