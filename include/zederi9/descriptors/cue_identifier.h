/** @file
 * zederi9: the cue identifier descriptor (tag 0x8A, SCTE 35).
 */
#ifndef ZEDERI9_DESCRIPTORS_CUE_IDENTIFIER_H
#define ZEDERI9_DESCRIPTORS_CUE_IDENTIFIER_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_cuei_dr_s {
  uint8_t i_cue_stream_type;
} sectab_cuei_dr_t;

/** The decoded record cached in the descriptor, or null (another tag or a length other than 1). */
SECTAB_API sectab_cuei_dr_t* sectab_DecodeCUEIDr(sectab_descriptor_t* p_descriptor);
/** A new one-byte descriptor. */
SECTAB_API sectab_descriptor_t* sectab_GenCUEIDr(sectab_cuei_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
