/** @file
 * zederi9: the PDC descriptor (tag 0x69, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_PDC_H
#define ZEDERI9_DESCRIPTORS_PDC_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The programme_identification_label (the announced start time of a programme, used by
 * recorders), field by field. */
typedef struct sectab_pdc_dr_s {
  uint8_t i_day;    /**< 5 bits */
  uint8_t i_month;  /**< 4 bits */
  uint8_t i_hour;   /**< 5 bits */
  uint8_t i_minute; /**< 6 bits */
} sectab_pdc_dr_t;

/** The decoded record of a descriptor with tag 0x69, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 3, or out of memory. */
SECTAB_API sectab_pdc_dr_t* sectab_DecodePDCDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. A 3-byte descriptor; the values are not masked, so keep them within their widths.
 * When b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenPDCDr(sectab_pdc_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
