/** @file
 * zederi9: the FTA content management descriptor (tag 0x7E, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_FTA_CONTENT_MANAGEMENT_H
#define ZEDERI9_DESCRIPTORS_FTA_CONTENT_MANAGEMENT_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The content management of free-to-air content (in a NIT, BAT, SDT or EIT): one byte of
 * flags. */
typedef struct sectab_fta_content_management_dr_s {
  bool b_user_defined;                           /**< user_defined */
  bool b_do_not_scramble;                        /**< do_not_scramble */
  uint8_t i_control_remote_access_over_internet; /**< control_remote_access_over_internet,
                                                      2 bits */
  bool b_do_not_apply_revocation;                /**< do_not_apply_revocation */
} sectab_fta_content_management_dr_t;

/** The decoded record of a descriptor with tag 0x7E, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 1, or out of memory. The reserved bits
 * are not part of the record. */
SECTAB_API sectab_fta_content_management_dr_t* sectab_DecodeFtaContentManagementDr(
    sectab_descriptor_t* p_descriptor);
/** A new one-byte descriptor from *p_decoded, owned by the caller until it is added to a table;
 * the reserved bits written as 1, values not masked. Null when out of memory. When b_duplicate
 * is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenFtaContentManagementDr(
    sectab_fta_content_management_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
