/** @file
 * zederi9: the STD descriptor (tag 0x11, ISO/IEC 13818-1).
 */
#ifndef ZEDERI9_DESCRIPTORS_STD_H
#define ZEDERI9_DESCRIPTORS_STD_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** How the transport buffer of a video stream's system target decoder is emptied. Allocated
 * zero-filled. */
typedef struct sectab_std_dr_s {
  bool b_leak_valid_flag; /**< leak_valid_flag: the leak method, not the vbv_delay method */
} sectab_std_dr_t;

/** The decoded record of a descriptor with tag 0x11, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 1, or out of memory. The reserved bits
 * are not part of the record. */
SECTAB_API sectab_std_dr_t* sectab_DecodeStdDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: one byte,
 * reserved bits written as 1. Null when out of memory. When b_duplicate is true, a copy of the
 * record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenStdDr(sectab_std_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
