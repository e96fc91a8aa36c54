/** @file
 * zederi9: the smoothing buffer descriptor (tag 0x10, ISO/IEC 13818-1).
 */
#ifndef ZEDERI9_DESCRIPTORS_SMOOTHING_BUFFER_H
#define ZEDERI9_DESCRIPTORS_SMOOTHING_BUFFER_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The smoothing buffer of a programme or stream: its leak rate and size. Allocated
 * zero-filled. */
typedef struct sectab_smoothing_buffer_dr_s {
  uint32_t i_sb_leak_rate; /**< sb_leak_rate, units of 400 bit/s, 22 bits */
  uint32_t i_sb_size;      /**< sb_size, bytes, 22 bits */
} sectab_smoothing_buffer_dr_t;

/** The decoded record of a descriptor with tag 0x10, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 6, or out of memory. The reserved bits
 * are not part of the record. */
SECTAB_API sectab_smoothing_buffer_dr_t* sectab_DecodeSmoothingBufferDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: 6 bytes,
 * reserved bits written as 1, values kept to their 22 bits. Null when out of memory. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenSmoothingBufferDr(sectab_smoothing_buffer_dr_t* p_decoded,
                                                            bool b_duplicate);

SECTAB_END_DECLS

#endif
