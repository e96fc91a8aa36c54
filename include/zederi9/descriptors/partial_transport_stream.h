/** @file
 * zederi9: the partial transport stream descriptor (tag 0x63, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_PARTIAL_TRANSPORT_STREAM_H
#define ZEDERI9_DESCRIPTORS_PARTIAL_TRANSPORT_STREAM_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The rates of a partial transport stream, a recording (in the SIT). Allocated zero-filled. */
typedef struct sectab_partial_transport_stream_dr_s {
  uint32_t i_peak_rate;                        /**< peak_rate, 22 bits, in units of 400 bit/s */
  uint32_t i_minimum_overall_smoothing_rate;   /**< 22 bits, in units of 400 bit/s; 0x3FFFFF
                                                    undefined */
  uint16_t i_maximum_overall_smoothing_buffer; /**< 14 bits, in bytes; 0x3FFF undefined */
} sectab_partial_transport_stream_dr_t;

/** The decoded record of a descriptor with tag 0x63, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 8, or out of memory. The reserved bits
 * are not part of the record. */
SECTAB_API sectab_partial_transport_stream_dr_t* sectab_DecodePartialTransportStreamDr(
    sectab_descriptor_t* p_descriptor);
/** A new eight-byte descriptor from *p_decoded, owned by the caller until it is added to a table
 * (reserved bits written as 1, values not masked); null when out of memory. When b_duplicate is
 * true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenPartialTransportStreamDr(
    sectab_partial_transport_stream_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
