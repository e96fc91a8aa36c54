/** @file
 * zederi9: the transport stream descriptor (tag 0x67, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_TRANSPORT_STREAM_H
#define ZEDERI9_DESCRIPTORS_TRANSPORT_STREAM_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The kind of transport stream (in a TSDT): the bytes "DVB" and more for a DVB stream. Allocated
 * zero-filled. */
typedef struct sectab_transport_stream_dr_s {
  uint8_t i_byte_length; /**< bytes of i_byte in use */
  uint8_t i_byte[255];   /**< byte: the identifying bytes */
} sectab_transport_stream_dr_t;

/** The decoded record of a descriptor with tag 0x67, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, or out of memory. Every length, 0 included, is accepted. */
SECTAB_API sectab_transport_stream_dr_t* sectab_DecodeTransportStreamDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor of i_byte_length bytes from *p_decoded, owned by the caller until it is added
 * to a table; null when out of memory. When b_duplicate is true, a copy of the record is attached
 * as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenTransportStreamDr(sectab_transport_stream_dr_t* p_decoded,
                                                            bool b_duplicate);

SECTAB_END_DECLS

#endif
