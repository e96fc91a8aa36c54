/** @file
 * zederi9: the application usage descriptor (tag 0x16 of the AIT, ETSI TS 102 809).
 */
#ifndef ZEDERI9_DESCRIPTORS_APPLICATION_USAGE_H
#define ZEDERI9_DESCRIPTORS_APPLICATION_USAGE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** What an application is used for, as the platform numbers it (HbbTV: 0x01 a
 * digital teletext application). Allocated zero-filled. A descriptor of the AIT's own tag
 * space: tag 0x16 means this only there. */
typedef struct sectab_application_usage_dr_s {
  uint8_t i_usage_type; /**< usage_type */
} sectab_application_usage_dr_t;

/** The decoded record of a descriptor with tag 0x16, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 1, or out of memory. */
SECTAB_API sectab_application_usage_dr_t* sectab_DecodeApplicationUsageDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor of one byte from *p_decoded, owned by the caller until it is added to a
 * table; null when out of memory. When b_duplicate is true, a copy of the record is attached as
 * the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenApplicationUsageDr(
    sectab_application_usage_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
