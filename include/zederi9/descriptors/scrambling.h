/** @file
 * zederi9: the scrambling descriptor (tag 0x65, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_SCRAMBLING_H
#define ZEDERI9_DESCRIPTORS_SCRAMBLING_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The scrambling mode of the streams it stands for (0x01 DVB-CSA1, 0x02 DVB-CSA2, 0x03 DVB-CSA3
 * standard mode, 0x10 DVB-CISSA version 1...). */
typedef struct sectab_scrambling_dr_s {
  uint8_t i_scrambling_mode; /**< scrambling_mode */
} sectab_scrambling_dr_t;

/** The decoded record of a descriptor with tag 0x65, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 1, or out of memory. */
SECTAB_API sectab_scrambling_dr_t* sectab_DecodeScramblingDr(sectab_descriptor_t* p_descriptor);
/** A new one-byte descriptor from *p_decoded, owned by the caller until it is added to a table;
 * null when out of memory. When b_duplicate is true, a copy of the record is attached as the
 * descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenScramblingDr(sectab_scrambling_dr_t* p_decoded,
                                                       bool b_duplicate);

SECTAB_END_DECLS

#endif
