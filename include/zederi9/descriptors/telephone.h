/** @file
 * zederi9: the telephone descriptor (tag 0x57, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_TELEPHONE_H
#define ZEDERI9_DESCRIPTORS_TELEPHONE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A telephone number that goes with a service or an event (an interactive programme, a
 * helpline), in its five parts of ISO 8859-1 characters. Allocated zero-filled. */
typedef struct sectab_telephone_dr_s {
  bool b_foreign_availability;              /**< foreign_availability: callable from abroad */
  uint8_t i_connection_type;                /**< connection_type, 5 bits */
  uint8_t i_country_prefix_length;          /**< country_prefix_length, at most 3 */
  uint8_t i_country_prefix[3];              /**< country_prefix_char */
  uint8_t i_international_area_code_length; /**< international_area_code_length, at most 7 */
  uint8_t i_international_area_code[7];     /**< international_area_code_char */
  uint8_t i_operator_code_length;           /**< operator_code_length, at most 3 */
  uint8_t i_operator_code[3];               /**< operator_code_char */
  uint8_t i_national_area_code_length;      /**< national_area_code_length, at most 7 */
  uint8_t i_national_area_code[7];          /**< national_area_code_char */
  uint8_t i_core_number_length;             /**< core_number_length, at most 15 */
  uint8_t i_core_number[15];                /**< core_number_char */
} sectab_telephone_dr_t;

/** The decoded record of a descriptor with tag 0x57, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 3 bytes, a length other than the three bytes and
 * the characters their five lengths announce, or out of memory. The reserved bits are not part
 * of the record. */
SECTAB_API sectab_telephone_dr_t* sectab_DecodeTelephoneDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the three
 * bytes of flags and lengths (reserved bits written as 1, i_connection_type not masked), then the
 * five parts. Null when a length exceeds its field, or out of memory. When b_duplicate is true, a
 * copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenTelephoneDr(sectab_telephone_dr_t* p_decoded,
                                                      bool b_duplicate);

SECTAB_END_DECLS

#endif
