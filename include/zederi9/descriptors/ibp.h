/** @file
 * zederi9: the IBP descriptor (tag 0x12, ISO/IEC 13818-1).
 */
#ifndef ZEDERI9_DESCRIPTORS_IBP_H
#define ZEDERI9_DESCRIPTORS_IBP_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The group of pictures structure of an MPEG-2 video stream. Allocated zero-filled. */
typedef struct sectab_ibp_dr_s {
  bool b_closed_gop_flag;    /**< closed_gop_flag: every group of pictures is closed */
  bool b_identical_gop_flag; /**< identical_gop_flag: every group has the same structure */
  uint16_t i_max_gop_length; /**< max_gop_length, pictures between two I-pictures, 14 bits */
} sectab_ibp_dr_t;

/** The decoded record of a descriptor with tag 0x12, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 2, or out of memory. */
SECTAB_API sectab_ibp_dr_t* sectab_DecodeIbpDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: two bytes,
 * max_gop_length kept to its 14 bits. Null when out of memory. When b_duplicate is true, a copy
 * of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenIbpDr(sectab_ibp_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
