/** @file
 * zederi9: the bouquet name descriptor (tag 0x47, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_BOUQUET_NAME_H
#define ZEDERI9_DESCRIPTORS_BOUQUET_NAME_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The name as the raw bytes of the stream; no character set is interpreted. */
typedef struct sectab_bouquet_name_dr_s {
  uint8_t i_name_length; /**< bytes of i_char in use: the descriptor length */
  uint8_t i_char[255];   /**< the bouquet name, raw (ETSI EN 300 468 annex A) */
} sectab_bouquet_name_dr_t;

/** The decoded record of a descriptor with tag 0x47, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag or out of memory; every length, 0 included, is accepted. */
SECTAB_API sectab_bouquet_name_dr_t* sectab_DecodeBouquetNameDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. The descriptor carries i_name_length bytes of i_char. When b_duplicate is true, a
 * copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenBouquetNameDr(sectab_bouquet_name_dr_t* p_decoded,
                                                        bool b_duplicate);

SECTAB_END_DECLS

#endif
