/** @file
 * zederi9: the private data indicator descriptor (ISO/IEC 13818-1 2.6.28, tag 0x0F).
 */
#ifndef ZEDERI9_DESCRIPTORS_PRIVATE_DATA_INDICATOR_H
#define ZEDERI9_DESCRIPTORS_PRIVATE_DATA_INDICATOR_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A private identifier for the data that follows, in the caller's scheme. */
typedef struct sectab_private_data_dr_s {
  uint32_t i_private_data; /**< private_data_indicator */
} sectab_private_data_dr_t;

/** The decoded record of a descriptor with tag 0x0F, cached in p_descriptor; null for a null
 * descriptor, another tag or a length the descriptor cannot have. Owned by the descriptor. */
SECTAB_API sectab_private_data_dr_t* sectab_DecodePrivateDataDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded; null when out of memory. When b_duplicate is true, a copy
 * of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenPrivateDataDr(sectab_private_data_dr_t* p_decoded,
                                                        bool b_duplicate);

SECTAB_END_DECLS

#endif
