/** @file
 * zederi9: the stuffing descriptor (tag 0x42, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_STUFFING_H
#define ZEDERI9_DESCRIPTORS_STUFFING_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_stuffing_dr_s {
  uint8_t i_stuffing_length;
  uint8_t i_stuffing_byte[255];
} sectab_stuffing_dr_t;

SECTAB_API sectab_stuffing_dr_t* sectab_DecodeStuffingDr(sectab_descriptor_t* p_descriptor);
SECTAB_API sectab_descriptor_t* sectab_GenStuffingDr(sectab_stuffing_dr_t* p_decoded,
                                                     bool b_duplicate);

SECTAB_END_DECLS

#endif
