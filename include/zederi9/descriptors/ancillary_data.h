/** @file
 * zederi9: the ancillary data descriptor (tag 0x6B, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_ANCILLARY_DATA_H
#define ZEDERI9_DESCRIPTORS_ANCILLARY_DATA_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** What ancillary data an MPEG audio stream carries (bit 0 DVD-Video ancillary data, 1 extended
 * ancillary data, 2 announcement switching data, 3 DAB ancillary data, 4 scale factor error check,
 * 5 MPEG-4 ancillary data, 6 RDS via UECP). */
typedef struct sectab_ancillary_data_dr_s {
  uint8_t i_ancillary_data_identifier; /**< ancillary_data_identifier: one flag per bit */
} sectab_ancillary_data_dr_t;

/** The decoded record of a descriptor with tag 0x6B, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 1, or out of memory. */
SECTAB_API sectab_ancillary_data_dr_t* sectab_DecodeAncillaryDataDr(
    sectab_descriptor_t* p_descriptor);
/** A new one-byte descriptor from *p_decoded, owned by the caller until it is added to a table;
 * null when out of memory. When b_duplicate is true, a copy of the record is attached as the
 * descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenAncillaryDataDr(sectab_ancillary_data_dr_t* p_decoded,
                                                          bool b_duplicate);

SECTAB_END_DECLS

#endif
