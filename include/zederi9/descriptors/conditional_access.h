/** @file
 * zederi9: the conditional access descriptor (ISO/IEC 13818-1 2.6.16, tag 0x09).
 */
#ifndef ZEDERI9_DESCRIPTORS_CONDITIONAL_ACCESS_H
#define ZEDERI9_DESCRIPTORS_CONDITIONAL_ACCESS_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A conditional access system and the PID of its ECM (in a PMT) or EMM (in the CAT) stream. */
typedef struct sectab_ca_dr_s {
  uint16_t i_ca_system_id;     /**< CA_system_ID */
  uint16_t i_ca_pid;           /**< CA_PID, 13 bits */
  uint8_t i_private_length;    /**< bytes of i_private_data in use, at most 251 */
  uint8_t i_private_data[251]; /**< private_data_byte */
} sectab_ca_dr_t;

/** The decoded record of a descriptor with tag 0x09, cached in p_descriptor; null for a null
 * descriptor, another tag or a length the descriptor cannot have. Owned by the descriptor. */
SECTAB_API sectab_ca_dr_t* sectab_DecodeCADr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded; null when out of memory. i_private_length above 251 is
 * first clamped to 251 in *p_decoded. When b_duplicate is true, a copy of the record is
 * attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenCADr(sectab_ca_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
