/** @file
 * zederi9: the TVA id descriptor (tag 0x75, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_TVA_ID_H
#define ZEDERI9_DESCRIPTORS_TVA_ID_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One TV-Anytime identifier of an event and its running status. */
typedef struct sectab_tva_id_entry_s {
  uint16_t i_tva_id;        /**< TVA_id */
  uint8_t i_running_status; /**< running_status, 3 bits */
} sectab_tva_id_entry_t;

/** The TV-Anytime identifiers (ETSI TS 102 323) of an event (in an EIT), three bytes each.
 * Allocated zero-filled. */
typedef struct sectab_tva_id_dr_s {
  uint8_t i_ids_number;            /**< entries in use, at most 85 */
  sectab_tva_id_entry_t p_ids[85]; /**< the entries in wire order */
} sectab_tva_id_dr_t;

/** The decoded record of a descriptor with tag 0x75, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length that is not a multiple of 3, or out of memory.
 * The reserved bits are not part of the record. */
SECTAB_API sectab_tva_id_dr_t* sectab_DecodeTvaIdDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: three
 * bytes per entry, the reserved bits written as 1, running_status not masked. Null when
 * i_ids_number exceeds 85, or out of memory. When b_duplicate is true, a copy of the record is
 * attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenTvaIdDr(sectab_tva_id_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
