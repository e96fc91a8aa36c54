/** @file
 * zederi9: the linkage descriptor (tag 0x4A, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_LINKAGE_H
#define ZEDERI9_DESCRIPTORS_LINKAGE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Fields that the linkage type does not carry read 0. */
typedef struct sectab_linkage_dr_s {
  uint16_t i_transport_stream_id;
  uint16_t i_original_network_id;
  uint16_t i_service_id;
  uint8_t i_linkage_type;
  uint8_t i_handover_type;       /**< type 0x08: 4 bits */
  uint8_t i_origin_type;         /**< type 0x08: 1 bit */
  uint16_t i_network_id;         /**< type 0x08, hand-over types 1 to 3 */
  uint16_t i_initial_service_id; /**< type 0x08, origin type 0 */
  uint16_t i_target_event_id;    /**< type 0x0D */
  bool b_target_listed;          /**< type 0x0D */
  bool b_event_simulcast;        /**< type 0x0D */
  uint8_t i_private_data_length; /**< at most 248 */
  uint8_t i_private_data[248];
} sectab_linkage_dr_t;

SECTAB_API sectab_linkage_dr_t* sectab_DecodeLinkageDr(sectab_descriptor_t* p_descriptor);
/** Null when the descriptor would exceed 255 bytes. */
SECTAB_API sectab_descriptor_t* sectab_GenLinkageDr(sectab_linkage_dr_t* p_decoded,
                                                    bool b_duplicate);

SECTAB_END_DECLS

#endif
