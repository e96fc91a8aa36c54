/** @file
 * zederi9: the redistribution control descriptor (tag 0xAA, ATSC A/65): the broadcast flag of
 * a programme.
 */
#ifndef ZEDERI9_DESCRIPTORS_REDISTRIBUTION_CONTROL_H
#define ZEDERI9_DESCRIPTORS_REDISTRIBUTION_CONTROL_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Redistribution control of a programme or event: present, it asserts the redistribution
 * limits of ATSC A/65; its rc_information bytes are kept as transmitted. Allocated zero-filled. */
typedef struct sectab_redistribution_control_dr_s {
  uint8_t i_rc_information_length; /**< bytes of i_rc_information in use */
  uint8_t i_rc_information[255];   /**< rc_information */
} sectab_redistribution_control_dr_t;

/** The decoded record of a descriptor with tag 0xAA, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, or out of memory. Every length, 0 included, is accepted. The
 * caller decodes it in an ATSC stream. */
SECTAB_API sectab_redistribution_control_dr_t* sectab_DecodeRedistributionControlDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor of i_rc_information_length bytes from *p_decoded, owned by the caller until it
 * is added to a table; null when out of memory. When b_duplicate is true, a copy of the record is
 * attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenRedistributionControlDr(
    sectab_redistribution_control_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
