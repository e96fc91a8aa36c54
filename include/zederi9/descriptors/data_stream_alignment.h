/** @file
 * zederi9: the data stream alignment descriptor (ISO/IEC 13818-1 2.6.10, tag 0x06).
 */
#ifndef ZEDERI9_DESCRIPTORS_DATA_STREAM_ALIGNMENT_H
#define ZEDERI9_DESCRIPTORS_DATA_STREAM_ALIGNMENT_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The kind of alignment the stream's PES packets follow. */
typedef struct sectab_ds_alignment_dr_s {
  uint8_t i_alignment_type; /**< alignment_type */
} sectab_ds_alignment_dr_t;

/** The decoded record of a descriptor with tag 0x06, cached in p_descriptor; null for a null
 * descriptor, another tag or a length the descriptor cannot have. Owned by the descriptor. */
SECTAB_API sectab_ds_alignment_dr_t* sectab_DecodeDSAlignmentDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded; null when out of memory. When b_duplicate is true, a copy
 * of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenDSAlignmentDr(sectab_ds_alignment_dr_t* p_decoded,
                                                        bool b_duplicate);

SECTAB_END_DECLS

#endif
