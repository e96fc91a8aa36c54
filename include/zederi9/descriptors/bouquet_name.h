/** @file
 * zederi9: the bouquet name descriptor (tag 0x47, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_BOUQUET_NAME_H
#define ZEDERI9_DESCRIPTORS_BOUQUET_NAME_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The name as the raw bytes of the stream; no character set is interpreted. */
typedef struct sectab_bouquet_name_dr_s {
  uint8_t i_name_length;
  uint8_t i_char[255];
} sectab_bouquet_name_dr_t;

SECTAB_API sectab_bouquet_name_dr_t* sectab_DecodeBouquetNameDr(sectab_descriptor_t* p_descriptor);
SECTAB_API sectab_descriptor_t* sectab_GenBouquetNameDr(sectab_bouquet_name_dr_t* p_decoded,
                                                        bool b_duplicate);

SECTAB_END_DECLS

#endif
