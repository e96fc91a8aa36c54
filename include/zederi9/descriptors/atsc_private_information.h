/** @file
 * zederi9: the ATSC private information descriptor (tag 0xAD, ATSC A/53 and A/65): private data
 * under a registered format identifier.
 */
#ifndef ZEDERI9_DESCRIPTORS_ATSC_PRIVATE_INFORMATION_H
#define ZEDERI9_DESCRIPTORS_ATSC_PRIVATE_INFORMATION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Private data of the owner of a format_identifier (registered as for the registration
 * descriptor of ISO/IEC 13818-1). Allocated zero-filled. */
typedef struct sectab_atsc_private_information_dr_s {
  uint32_t i_format_identifier;  /**< format_identifier */
  uint8_t i_private_data_length; /**< bytes of i_private_data in use, at most 251 */
  uint8_t i_private_data[251];   /**< private_data_byte */
} sectab_atsc_private_information_dr_t;

/** The decoded record of a descriptor with tag 0xAD, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 4 bytes, or out of memory. The caller decodes it
 * in an ATSC stream. */
SECTAB_API sectab_atsc_private_information_dr_t* sectab_DecodeAtscPrivateInformationDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. i_private_data_length above 251 is clamped to 251 in *p_decoded. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenAtscPrivateInformationDr(
    sectab_atsc_private_information_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
