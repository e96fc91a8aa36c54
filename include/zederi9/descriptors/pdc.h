/** @file
 * zederi9: the PDC descriptor (tag 0x69, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_PDC_H
#define ZEDERI9_DESCRIPTORS_PDC_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The programme_identification_label, field by field. */
typedef struct sectab_pdc_dr_s {
  uint8_t i_day;    /**< 5 bits */
  uint8_t i_month;  /**< 4 bits */
  uint8_t i_hour;   /**< 5 bits */
  uint8_t i_minute; /**< 6 bits */
} sectab_pdc_dr_t;

/** The decoded record cached in the descriptor, or null (another tag or a length other than 3). */
SECTAB_API sectab_pdc_dr_t* sectab_DecodePDCDr(sectab_descriptor_t* p_descriptor);
/** A new 3-byte descriptor; the values are not masked, so keep them within their widths. */
SECTAB_API sectab_descriptor_t* sectab_GenPDCDr(sectab_pdc_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
