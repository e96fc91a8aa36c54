/** @file
 * zederi9: the S2 satellite delivery system descriptor (tag 0x79, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_S2_SATELLITE_DELIVERY_H
#define ZEDERI9_DESCRIPTORS_S2_SATELLITE_DELIVERY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The DVB-S2 parameters that complete a satellite delivery system descriptor (0x43) of the same
 * transport stream: scrambling sequence, input stream and time slice. A field whose flag does
 * not announce it reads 0. Allocated zero-filled. */
typedef struct sectab_s2_satellite_delivery_system_dr_s {
  bool b_scrambling_sequence_selector;  /**< scrambling_sequence_selector: the index follows */
  bool b_multiple_input_stream_flag;    /**< multiple_input_stream_flag: the input stream
                                             identifier follows */
  bool b_not_timeslice_flag;            /**< not_timeslice_flag: no timeslice_number */
  uint8_t i_ts_gs_mode;                 /**< TS_GS_mode, 2 bits */
  uint32_t i_scrambling_sequence_index; /**< scrambling_sequence_index, 18 bits */
  uint8_t i_input_stream_identifier;    /**< input_stream_identifier */
  uint8_t i_timeslice_number;           /**< timeslice_number, when b_not_timeslice_flag is
                                             clear */
} sectab_s2_satellite_delivery_system_dr_t;

/** The decoded record of a descriptor with tag 0x79, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, or out of memory, and for a length other than the flag
 * byte and the fields its flags announce. Earlier editions of the standard had reserved bits in
 * place of not_timeslice_flag: a descriptor whose flag is clear but which ends before
 * timeslice_number is accepted, the number reading 0. */
SECTAB_API sectab_s2_satellite_delivery_system_dr_t* sectab_DecodeS2SatelliteDeliverySystemDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. The flag byte (bit 5, reserved_zero_future_use, written as 0 and the two
 * reserved bits as 1), then the scrambling sequence index behind six reserved bits set to 1, the
 * input stream identifier and the timeslice number as the flags announce them. Values are not
 * masked. When b_duplicate is true, a copy of the record is attached as the descriptor's decoded
 * form. */
SECTAB_API sectab_descriptor_t* sectab_GenS2SatelliteDeliverySystemDr(
    sectab_s2_satellite_delivery_system_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
