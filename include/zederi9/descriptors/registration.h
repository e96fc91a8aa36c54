/** @file
 * zederi9: the registration descriptor (ISO/IEC 13818-1 2.6.8, tag 0x05).
 */
#ifndef ZEDERI9_DESCRIPTORS_REGISTRATION_H
#define ZEDERI9_DESCRIPTORS_REGISTRATION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The registered format of a stream or program ("CUEI", "AC-3", ...) and its additional
 * identification bytes. */
typedef struct sectab_registration_dr_s {
  uint32_t i_format_identifier;   /**< format_identifier */
  uint8_t i_additional_length;    /**< bytes of i_additional_info in use, at most 251 */
  uint8_t i_additional_info[251]; /**< additional_identification_info */
} sectab_registration_dr_t;

/** The decoded record of a descriptor with tag 0x05, cached in p_descriptor; null for a null
 * descriptor, another tag or a length the descriptor cannot have. Owned by the descriptor. */
SECTAB_API sectab_registration_dr_t* sectab_DecodeRegistrationDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded; null when out of memory. i_additional_length above 251 is
 * first clamped to 251 in *p_decoded. When b_duplicate is true, a copy of the record is
 * attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenRegistrationDr(sectab_registration_dr_t* p_decoded,
                                                         bool b_duplicate);

SECTAB_END_DECLS

#endif
