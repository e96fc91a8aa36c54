/** @file
 * zederi9: the service relocated descriptor (tag 0x7F, extension 0x0B, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_SERVICE_RELOCATED_H
#define ZEDERI9_DESCRIPTORS_SERVICE_RELOCATED_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Where a service (in an SDT) came from: the triplet it had before it moved. */
typedef struct sectab_service_relocated_dr_s {
  uint16_t i_old_original_network_id; /**< old_original_network_id */
  uint16_t i_old_transport_stream_id; /**< old_transport_stream_id */
  uint16_t i_old_service_id;          /**< old_service_id */
} sectab_service_relocated_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x0B, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, a length
 * other than 6 after the extension tag, or out of memory. */
SECTAB_API sectab_service_relocated_dr_t* sectab_DecodeServiceRelocatedDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then the three identifiers (7 bytes); null when out of memory. When b_duplicate is
 * true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenServiceRelocatedDr(
    sectab_service_relocated_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
