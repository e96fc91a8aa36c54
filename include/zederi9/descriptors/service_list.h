/** @file
 * zederi9: the service list descriptor (tag 0x41, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_SERVICE_LIST_H
#define ZEDERI9_DESCRIPTORS_SERVICE_LIST_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_service_list_service_s {
  uint16_t i_service_id;
  uint8_t i_service_type;
} sectab_service_list_service_t;

typedef struct sectab_service_list_dr_s {
  uint8_t i_service_count; /**< at most 63 */
  sectab_service_list_service_t i_service[64];
} sectab_service_list_dr_t;

SECTAB_API sectab_service_list_dr_t* sectab_DecodeServiceListDr(sectab_descriptor_t* p_descriptor);
/** Null when i_service_count is above 63. */
SECTAB_API sectab_descriptor_t* sectab_GenServiceListDr(sectab_service_list_dr_t* p_decoded,
                                                        bool b_duplicate);

SECTAB_END_DECLS

#endif
