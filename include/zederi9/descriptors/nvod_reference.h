/** @file
 * zederi9: the NVOD reference descriptor (tag 0x4B, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_NVOD_REFERENCE_H
#define ZEDERI9_DESCRIPTORS_NVOD_REFERENCE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One time-shifted service of a near video on demand service. */
typedef struct sectab_nvod_reference_s {
  uint16_t i_transport_stream_id; /**< transport_stream_id */
  uint16_t i_original_network_id; /**< original_network_id */
  uint16_t i_service_id;          /**< service_id */
} sectab_nvod_reference_t;

/** The services that make up an NVOD service. */
typedef struct sectab_nvod_reference_dr_s {
  uint8_t i_references;                          /**< at most 43; a descriptor carries at most
                                                      42 */
  sectab_nvod_reference_t p_nvod_references[43]; /**< the entries in wire order */
} sectab_nvod_reference_dr_t;

/** The decoded record of a descriptor with tag 0x4B, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length that is not a non-zero multiple of 6, or out of
 * memory. */
SECTAB_API sectab_nvod_reference_dr_t* sectab_DecodeNVODReferenceDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. i_references above 43 is first clamped to 43 in the caller's record, and the
 * descriptor carries at most the first 42 entries. When b_duplicate is true, a copy of the record
 * is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenNVODReferenceDr(sectab_nvod_reference_dr_t* p_decoded,
                                                          bool b_duplicate);

SECTAB_END_DECLS

#endif
