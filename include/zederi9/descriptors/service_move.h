/** @file
 * zederi9: the service move descriptor (tag 0x60, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_SERVICE_MOVE_H
#define ZEDERI9_DESCRIPTORS_SERVICE_MOVE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Where a service (in the PMT of the transport stream it leaves) goes: the triplet it will
 * have. */
typedef struct sectab_service_move_dr_s {
  uint16_t i_new_original_network_id; /**< new_original_network_id */
  uint16_t i_new_transport_stream_id; /**< new_transport_stream_id */
  uint16_t i_new_service_id;          /**< new_service_id */
} sectab_service_move_dr_t;

/** The decoded record of a descriptor with tag 0x60, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 6, or out of memory. */
SECTAB_API sectab_service_move_dr_t* sectab_DecodeServiceMoveDr(sectab_descriptor_t* p_descriptor);
/** A new six-byte descriptor from *p_decoded, owned by the caller until it is added to a table;
 * null when out of memory. When b_duplicate is true, a copy of the record is attached as the
 * descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenServiceMoveDr(sectab_service_move_dr_t* p_decoded,
                                                        bool b_duplicate);

SECTAB_END_DECLS

#endif
