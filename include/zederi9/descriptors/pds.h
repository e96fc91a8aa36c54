/** @file
 * zederi9: the private data specifier descriptor (tag 0x5F, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_PDS_H
#define ZEDERI9_DESCRIPTORS_PDS_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Who defines the private descriptors (tags 0x80 to 0xFE) and private fields that follow it in
 * the same descriptor loop: a value registered in ETSI TS 101 162 (0x00000028 EACEM/EICTA,
 * 0x00000029 NorDig, 0x0000233A DTG...). */
typedef struct sectab_private_data_specifier_dr_s {
  uint32_t i_private_data_specifier; /**< private_data_specifier */
} sectab_private_data_specifier_dr_t;

/** The decoded record of a descriptor with tag 0x5F, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 4, or out of memory. */
SECTAB_API sectab_private_data_specifier_dr_t* sectab_DecodePrivateDataSpecifierDr(
    sectab_descriptor_t* p_descriptor);
/** A new four-byte descriptor from *p_decoded, owned by the caller until it is added to a table;
 * null when out of memory. When b_duplicate is true, a copy of the record is attached as the
 * descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenPrivateDataSpecifierDr(
    sectab_private_data_specifier_dr_t* p_decoded, bool b_duplicate);

/** The private_data_specifier in force at position in the descriptor loop that starts at
 * p_first: the value of the last private data specifier descriptor (tag 0x5F, length 4) before
 * position in the loop, which gives the user-defined tags 0x80 to 0xFE of a DVB stream their
 * meaning (a private data specifier descriptor at position is not counted, as it governs what
 * follows it). With a null position, the one in force after the whole loop. 0, a value that
 * ETSI TS 101 162 reserves, when none stands before position, for a null p_first, or when
 * position is not in the loop. A 0x5F descriptor of another length specifies nothing and is
 * passed over. Reads the payloads only: caches no record. */
SECTAB_API uint32_t sectab_PrivateDataSpecifierOf(const sectab_descriptor_t* p_first,
                                                  const sectab_descriptor_t* p_position);

SECTAB_END_DECLS

#endif
