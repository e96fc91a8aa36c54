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
  uint8_t i_id_selector_len;    /**< at least 1 */
  uint8_t* p_id_selector;       /**< the selector bytes, right behind the record */
} sectab_data_broadcast_id_dr_t;

/** The decoded record of a descriptor with tag 0x66, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 3 bytes, or out of memory. There is no generator.
 */
SECTAB_API sectab_data_broadcast_id_dr_t* sectab_DecodeDataBroadcastIdDr(
    sectab_descriptor_t* p_descriptor);

SECTAB_END_DECLS

#endif
