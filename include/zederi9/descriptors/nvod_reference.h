/** @file
 * zederi9: the NVOD reference descriptor (tag 0x4B, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_NVOD_REFERENCE_H
#define ZEDERI9_DESCRIPTORS_NVOD_REFERENCE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_nvod_reference_s {
  uint16_t i_transport_stream_id;
  uint16_t i_original_network_id;
  uint16_t i_service_id;
} sectab_nvod_reference_t;

typedef struct sectab_nvod_reference_dr_s {
  uint8_t i_references; /**< at most 43; a descriptor carries at most 42 */
  sectab_nvod_reference_t p_nvod_references[43];
} sectab_nvod_reference_dr_t;

SECTAB_API sectab_nvod_reference_dr_t* sectab_DecodeNVODReferenceDr(
    sectab_descriptor_t* p_descriptor);
/** Clamps i_references to 43 in the caller's record and carries the first 42. */
SECTAB_API sectab_descriptor_t* sectab_GenNVODReferenceDr(sectab_nvod_reference_dr_t* p_decoded,
                                                          bool b_duplicate);

SECTAB_END_DECLS

#endif
