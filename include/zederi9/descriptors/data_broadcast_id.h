/** @file
 * zederi9: the data broadcast id descriptor (tag 0x66, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_DATA_BROADCAST_ID_H
#define ZEDERI9_DESCRIPTORS_DATA_BROADCAST_ID_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A data_broadcast_id and its selector bytes. The selector bytes follow the record in the
 * same allocation, so the descriptor's single release frees both. Allocated zero-filled. */
typedef struct sectab_data_broadcast_id_dr_s {
  uint16_t i_data_broadcast_id; /**< data_broadcast_id */
  uint8_t i_id_selector_len;    /**< bytes of id_selector_byte, 0 or more */
  uint8_t* p_id_selector;       /**< the selector bytes, right behind the record in a decoded one
                                     (also when there are none) */
} sectab_data_broadcast_id_dr_t;

/** The decoded record of a descriptor with tag 0x66, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 2 bytes, or out of memory. */
SECTAB_API sectab_data_broadcast_id_dr_t* sectab_DecodeDataBroadcastIdDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor of 2 + i_id_selector_len bytes (data_broadcast_id, then the selector bytes),
 * owned by the caller until it is added to a table; null when that exceeds 255, p_id_selector is
 * null behind a non-zero length, or out of memory. A copy attached with b_duplicate from a record
 * whose selector lies behind it carries the bytes behind itself. */
SECTAB_API sectab_descriptor_t* sectab_GenDataBroadcastIdDr(
    sectab_data_broadcast_id_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
