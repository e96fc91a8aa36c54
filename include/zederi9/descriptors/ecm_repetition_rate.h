/** @file
 * zederi9: the ECM repetition rate descriptor (tag 0x78, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_ECM_REPETITION_RATE_H
#define ZEDERI9_DESCRIPTORS_ECM_REPETITION_RATE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** How often the ECMs of one CA system come (in a PMT): the repetition period in milliseconds,
 * then the CA system's private bytes. Allocated zero-filled. */
typedef struct sectab_ecm_repetition_rate_dr_s {
  uint16_t i_ca_system_id;        /**< CA_system_id */
  uint16_t i_ecm_repetition_rate; /**< ECM_repetition_rate, in milliseconds */
  uint8_t i_private_data_length;  /**< bytes of i_private_data in use, at most 251 */
  uint8_t i_private_data[251];    /**< private_data_byte */
} sectab_ecm_repetition_rate_dr_t;

/** The decoded record of a descriptor with tag 0x78, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length below 4, or out of memory. */
SECTAB_API sectab_ecm_repetition_rate_dr_t* sectab_DecodeEcmRepetitionRateDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded (the two fields, then the private bytes), owned by the caller
 * until it is added to a table; null when i_private_data_length exceeds 251, or out of memory.
 * When b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenEcmRepetitionRateDr(
    sectab_ecm_repetition_rate_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
