/** @file
 * zederi9: the service identifier descriptor (tag 0x71, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_SERVICE_IDENTIFIER_H
#define ZEDERI9_DESCRIPTORS_SERVICE_IDENTIFIER_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A service's textual identifier (in an SDT), the name by which an IP-delivered service
 * (ETSI TS 102 034) finds it: every payload byte. Allocated zero-filled. */
typedef struct sectab_service_identifier_dr_s {
  uint8_t i_identifier_length;               /**< bytes of i_textual_service_identifier in use */
  uint8_t i_textual_service_identifier[255]; /**< textual_service_identifier_bytes */
} sectab_service_identifier_dr_t;

/** The decoded record of a descriptor with tag 0x71, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, or out of memory. Every length, 0 included, is accepted. */
SECTAB_API sectab_service_identifier_dr_t* sectab_DecodeServiceIdentifierDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor of i_identifier_length bytes from *p_decoded, owned by the caller until it
 * is added to a table; null when out of memory. When b_duplicate is true, a copy of the record
 * is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenServiceIdentifierDr(
    sectab_service_identifier_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
