/** @file
 * zederi9: the adaptation field data descriptor (tag 0x70, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_ADAPTATION_FIELD_DATA_H
#define ZEDERI9_DESCRIPTORS_ADAPTATION_FIELD_DATA_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** What the adaptation fields of a stream carry as data fields (bit 0 announcement switching data,
 * 1 AU information, 2 PVR assist information, 3 TSAP timeline). */
typedef struct sectab_adaptation_field_data_dr_s {
  uint8_t
      i_adaptation_field_data_identifier; /**< adaptation_field_data_identifier: one flag per bit */
} sectab_adaptation_field_data_dr_t;

/** The decoded record of a descriptor with tag 0x70, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 1, or out of memory. */
SECTAB_API sectab_adaptation_field_data_dr_t* sectab_DecodeAdaptationFieldDataDr(
    sectab_descriptor_t* p_descriptor);
/** A new one-byte descriptor from *p_decoded, owned by the caller until it is added to a table;
 * null when out of memory. When b_duplicate is true, a copy of the record is attached as the
 * descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenAdaptationFieldDataDr(
    sectab_adaptation_field_data_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
