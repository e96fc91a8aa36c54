/** @file
 * zederi9: the service availability descriptor (tag 0x72, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_SERVICE_AVAILABILITY_H
#define ZEDERI9_DESCRIPTORS_SERVICE_AVAILABILITY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The cells where a service (in an SDT) can be received, or cannot. Allocated zero-filled. */
typedef struct sectab_service_availability_dr_s {
  bool b_availability_flag; /**< availability_flag: the cells listed receive the service */
  uint8_t i_cells_number;   /**< entries of i_cell_ids in use, at most 127 */
  uint16_t i_cell_ids[127]; /**< cell_id */
} sectab_service_availability_dr_t;

/** The decoded record of a descriptor with tag 0x72, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, length 0, an even length (a cell_id cut short), or out of
 * memory. The reserved bits are not part of the record. */
SECTAB_API sectab_service_availability_dr_t* sectab_DecodeServiceAvailabilityDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the flag
 * byte (reserved bits written as 1), then two bytes per cell. Null when i_cells_number exceeds
 * 127, or out of memory. When b_duplicate is true, a copy of the record is attached as the
 * descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenServiceAvailabilityDr(
    sectab_service_availability_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
