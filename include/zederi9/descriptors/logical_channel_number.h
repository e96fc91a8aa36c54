/** @file
 * zederi9: the logical channel number descriptor (tag 0x83, a private descriptor of European
 * receiver specifications). */
#ifndef ZEDERI9_DESCRIPTORS_LOGICAL_CHANNEL_NUMBER_H
#define ZEDERI9_DESCRIPTORS_LOGICAL_CHANNEL_NUMBER_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The channel number of one service. */
typedef struct sectab_lcn_entry_s {
  uint16_t i_service_id;             /**< service_id */
  uint32_t b_visible_service_flag;   /**< visible_service_flag, 0 or 1 */
  uint16_t i_logical_channel_number; /**< logical_channel_number, 10 bits */
} sectab_lcn_entry_t;

/** The logical channel numbers of the services of a transport stream (in a NIT). */
typedef struct sectab_lcn_dr_s {
  uint8_t i_number_of_entries;      /**< at most 64; a descriptor carries at most 63 */
  sectab_lcn_entry_t p_entries[64]; /**< the entries in wire order */
} sectab_lcn_dr_t;

/** The decoded record of a descriptor with tag 0x83, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length that is not a multiple of 4, or out of memory.
 * Length 0 gives no entries. There is no generator. */
SECTAB_API sectab_lcn_dr_t* sectab_DecodeLCNDr(sectab_descriptor_t* p_descriptor);

SECTAB_END_DECLS

#endif
