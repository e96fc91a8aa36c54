/** @file
 * zederi9: the cue identifier descriptor (tag 0x8A, SCTE 35).
 */
#ifndef ZEDERI9_DESCRIPTORS_CUE_IDENTIFIER_H
#define ZEDERI9_DESCRIPTORS_CUE_IDENTIFIER_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** What kind of splice information a PID carries (SCTE 35). */
typedef struct sectab_cuei_dr_s {
  uint8_t i_cue_stream_type; /**< cue_stream_type: 0x00 splice_insert, splice_null and
                                  splice_schedule only; 0x01 all commands; 0x02 segmentation... */
} sectab_cuei_dr_t;

/** The decoded record of a descriptor with tag 0x8A, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 1, or out of memory. */
SECTAB_API sectab_cuei_dr_t* sectab_DecodeCUEIDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. A one-byte descriptor. When b_duplicate is true, a copy of the record is attached
 * as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenCUEIDr(sectab_cuei_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
