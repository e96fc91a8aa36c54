/** @file
 * zederi9: the multiplex buffer utilization descriptor (ISO/IEC 13818-1 2.6.22, tag 0x0C).
 */
#ifndef ZEDERI9_DESCRIPTORS_MULTIPLEX_BUFFER_UTILIZATION_H
#define ZEDERI9_DESCRIPTORS_MULTIPLEX_BUFFER_UTILIZATION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Exactly three bytes in this library: a flag, a 15-bit delay variation, a 3-bit strategy and
 * five reserved bits. */
typedef struct sectab_mx_buff_utilization_dr_s {
  bool b_mdv_valid;              /**< mdv_valid_flag */
  uint16_t i_mx_delay_variation; /**< multiplex delay variation, 15 bits */
  uint8_t i_mx_strategy;         /**< multiplex strategy, 3 bits */
} sectab_mx_buff_utilization_dr_t;

/** The decoded record of a descriptor with tag 0x0C, cached in p_descriptor; null for a null
 * descriptor, another tag or a length the descriptor cannot have. Owned by the descriptor. */
SECTAB_API sectab_mx_buff_utilization_dr_t* sectab_DecodeMxBuffUtilizationDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded; null when out of memory. When b_duplicate is true, a copy
 * of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenMxBuffUtilizationDr(
    sectab_mx_buff_utilization_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
