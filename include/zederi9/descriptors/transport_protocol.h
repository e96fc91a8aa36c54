/** @file
 * zederi9: the transport protocol descriptor (tag 0x02 of the AIT, ETSI TS 102 809).
 */
#ifndef ZEDERI9_DESCRIPTORS_TRANSPORT_PROTOCOL_H
#define ZEDERI9_DESCRIPTORS_TRANSPORT_PROTOCOL_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** protocol_id values whose selector bytes the codec decodes. */
#define SECTAB_TRANSPORT_PROTOCOL_OBJECT_CAROUSEL 0x0001u /**< DSM-CC object carousel */
#define SECTAB_TRANSPORT_PROTOCOL_IP_MPE \
  0x0002u /**< IP through multiprotocol  \
               encapsulation */
#define SECTAB_TRANSPORT_PROTOCOL_HTTP   \
  0x0003u /**< HTTP over the interaction \
               channel */

/** One URL of a transport: its bytes are i_length bytes of the record's i_url_bytes from
 * i_offset. */
typedef struct sectab_transport_protocol_url_s {
  uint8_t i_length; /**< URL_length, or URL_extension_length */
  uint8_t i_offset; /**< where its bytes start in i_url_bytes */
} sectab_transport_protocol_url_t;

/** How and where the applications of an AIT are carried: a protocol and the label by which
 * application descriptors (0x00) refer to it, then the protocol's selector, decoded for the
 * object carousel (remote_connection, the service when remote, component_tag), for IP through
 * multiprotocol encapsulation (remote_connection, the service when remote, alignment_indicator,
 * the URLs) and for HTTP (URL_base and the URL extensions); the selector bytes of any other
 * protocol are kept as they are. A field the protocol does not carry reads 0. Allocated
 * zero-filled. A descriptor of the AIT's own tag space: tag 0x02 means this only there. */
typedef struct sectab_transport_protocol_dr_s {
  uint16_t i_protocol_id;             /**< protocol_id */
  uint8_t i_transport_protocol_label; /**< transport_protocol_label */
  bool b_remote_connection;           /**< remote_connection (0x0001, 0x0002): the service
                                           below carries the transport */
  uint16_t i_original_network_id;     /**< original_network_id, when remote */
  uint16_t i_transport_stream_id;     /**< transport_stream_id, when remote */
  uint16_t i_service_id;              /**< service_id, when remote */
  uint8_t i_component_tag;            /**< component_tag (0x0001) */
  bool b_alignment_indicator;         /**< alignment_indicator (0x0002) */
  uint8_t i_url_base_length;          /**< URL_base_length (0x0003); the base is the first
                                           bytes of i_url_bytes */
  uint8_t i_urls_number;              /**< URLs (0x0002) or URL extensions (0x0003) in use, at
                                           most 250 */
  sectab_transport_protocol_url_t p_urls[250]; /**< the URLs or URL extensions in wire order */
  uint8_t i_url_bytes[250];  /**< the URL base's and the URLs' bytes, one after the
                                  other */
  uint8_t i_selector_length; /**< selector bytes in use (another protocol_id), at
                                  most 252 */
  uint8_t i_selector[252];   /**< selector_byte of another protocol_id */
} sectab_transport_protocol_dr_t;

/** The decoded record of a descriptor with tag 0x02, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 3 bytes, a selector of protocol 0x0001, 0x0002
 * or 0x0003 that its layout does not fill exactly, a record another codec of the tag cached
 * there (the SCTE 35 segmentation descriptor and the video stream descriptor share the tag), or
 * out of memory. */
SECTAB_API sectab_transport_protocol_dr_t* sectab_DecodeTransportProtocolDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * protocol_id, the label, then the selector written from the decoded fields for protocols
 * 0x0001, 0x0002 and 0x0003 (reserved bits written as 1) and from i_selector for any other.
 * Null when i_urls_number exceeds 250 or i_selector_length 252, a URL runs past i_url_bytes, the
 * descriptor would exceed 255 bytes, or out of memory. When b_duplicate is true, a copy of the
 * record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenTransportProtocolDr(
    sectab_transport_protocol_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
