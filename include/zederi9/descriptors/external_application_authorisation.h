/** @file
 * zederi9: the external application authorisation descriptor (tag 0x05 of the AIT, ETSI
 * TS 102 809).
 */
#ifndef ZEDERI9_DESCRIPTORS_EXTERNAL_APPLICATION_AUTHORISATION_H
#define ZEDERI9_DESCRIPTORS_EXTERNAL_APPLICATION_AUTHORISATION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** An application signalled elsewhere that may run beside this AIT's: its identifier and the
 * priority it runs with. */
typedef struct sectab_external_application_s {
  uint32_t i_organisation_id;     /**< organisation_id */
  uint16_t i_application_id;      /**< application_id */
  uint8_t i_application_priority; /**< application_priority */
} sectab_external_application_t;

/** The applications an AIT authorises from outside it, seven bytes each. Allocated zero-filled.
 * A descriptor of the AIT's own tag space: tag 0x05 means this only there. */
typedef struct sectab_external_application_authorisation_dr_s {
  uint8_t i_applications_number;                    /**< number of entries */
  sectab_external_application_t p_applications[36]; /**< the entries, in order */
} sectab_external_application_authorisation_dr_t;

/** The decoded record of a descriptor with tag 0x05, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length that is not a multiple of 7, a record another
 * codec of the tag cached there (the MPEG registration descriptor shares the tag), or out of
 * memory. No entry at all is valid. */
SECTAB_API sectab_external_application_authorisation_dr_t*
sectab_DecodeExternalApplicationAuthorisationDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: seven
 * bytes per entry. Null when i_applications_number exceeds 36, or out of memory. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenExternalApplicationAuthorisationDr(
    sectab_external_application_authorisation_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
