/** @file
 * zederi9: the service list descriptor (tag 0x41, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_SERVICE_LIST_H
#define ZEDERI9_DESCRIPTORS_SERVICE_LIST_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One service of the transport stream. */
typedef struct sectab_service_list_service_s {
  uint16_t i_service_id;  /**< service_id */
  uint8_t i_service_type; /**< service_type, as in the service descriptor */
} sectab_service_list_service_t;

/** The services of a transport stream (in a NIT or BAT). */
typedef struct sectab_service_list_dr_s {
  uint8_t i_service_count;                     /**< entries of i_service in use, at most 63 */
  sectab_service_list_service_t i_service[64]; /**< the services in wire order */
} sectab_service_list_dr_t;

/** The decoded record of a descriptor with tag 0x41, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length that is not a non-zero multiple of 3 or above 189,
 * or out of memory. */
SECTAB_API sectab_service_list_dr_t* sectab_DecodeServiceListDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory or when i_service_count is above 63. When b_duplicate is true, a copy of the
 * record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenServiceListDr(sectab_service_list_dr_t* p_decoded,
                                                        bool b_duplicate);

SECTAB_END_DECLS

#endif
