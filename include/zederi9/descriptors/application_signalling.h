/** @file
 * zederi9: the application signalling descriptor (tag 0x6F, ETSI TS 102 809).
 */
#ifndef ZEDERI9_DESCRIPTORS_APPLICATION_SIGNALLING_H
#define ZEDERI9_DESCRIPTORS_APPLICATION_SIGNALLING_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One application type signalled on the stream, and the version of its AIT. */
typedef struct sectab_application_signalling_entry_s {
  uint16_t i_application_type;  /**< application_type, 15 bits (0x0010 HbbTV...) */
  uint8_t i_ait_version_number; /**< AIT_version_number, 5 bits */
} sectab_application_signalling_entry_t;

/** The application types whose application information tables the stream (in a PMT) carries. A
 * descriptor without entries is valid: it announces the stream without naming the types. */
typedef struct sectab_application_signalling_dr_s {
  uint8_t i_entries_number;                            /**< entries in use, at most 85 */
  sectab_application_signalling_entry_t p_entries[85]; /**< the entries in wire order */
} sectab_application_signalling_dr_t;

/** The decoded record of a descriptor with tag 0x6F, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length that is not a multiple of 3, or out of memory. */
SECTAB_API sectab_application_signalling_dr_t* sectab_DecodeApplicationSignallingDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor of three bytes per entry from *p_decoded, owned by the caller until it is
 * added to a table; null when i_entries_number exceeds 85 or out of memory. The bit above
 * application_type is written as 0, as broadcasts carry it, and the three reserved bits before
 * AIT_version_number as 1; values are not masked. When b_duplicate is true, a copy of the record
 * is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenApplicationSignallingDr(
    sectab_application_signalling_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
