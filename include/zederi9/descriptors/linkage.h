/** @file
 * zederi9: the linkage descriptor (tag 0x4A, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_LINKAGE_H
#define ZEDERI9_DESCRIPTORS_LINKAGE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A link to another service (an information service, an EPG, a replacement, the same event
 * elsewhere...). Fields that the linkage type does not carry read 0. Allocated zero-filled. */
typedef struct sectab_linkage_dr_s {
  uint16_t i_transport_stream_id; /**< transport_stream_id of the linked service */
  uint16_t i_original_network_id; /**< its original_network_id */
  uint16_t i_service_id;          /**< its service_id */
  uint8_t i_linkage_type;         /**< linkage_type */
  uint8_t i_handover_type;        /**< type 0x08: 4 bits */
  uint8_t i_origin_type;          /**< type 0x08: 1 bit */
  uint16_t i_network_id;          /**< type 0x08, hand-over types 1 to 3 */
  uint16_t i_initial_service_id;  /**< type 0x08, origin type 0 */
  uint16_t i_target_event_id;     /**< type 0x0D */
  bool b_target_listed;           /**< type 0x0D */
  bool b_event_simulcast;         /**< type 0x0D */
  uint8_t i_private_data_length;  /**< bytes of i_private_data in use, at most 248 */
  uint8_t i_private_data[248];    /**< private_data_byte: what follows the fixed part */
} sectab_linkage_dr_t;

/** The decoded record of a descriptor with tag 0x4A, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length shorter than the fixed part of its linkage type or
 * longer than what 255 bytes leave for private data after it, or out of memory. */
SECTAB_API sectab_linkage_dr_t* sectab_DecodeLinkageDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory or when the descriptor would exceed 255 bytes. The fixed part follows
 * i_linkage_type, i_handover_type and i_origin_type; the private data is never cut. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenLinkageDr(sectab_linkage_dr_t* p_decoded,
                                                    bool b_duplicate);

SECTAB_END_DECLS

#endif
