/** @file
 * zederi9: the DSNG descriptor (tag 0x68, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_DSNG_H
#define ZEDERI9_DESCRIPTORS_DSNG_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A digital satellite news gathering stream (in a TSDT): the bytes of its identification (ETSI EN
 * 301 210). Allocated zero-filled. */
typedef struct sectab_dsng_dr_s {
  uint8_t i_byte_length; /**< bytes of i_byte in use */
  uint8_t i_byte[255];   /**< byte: the DSNG identification */
} sectab_dsng_dr_t;

/** The decoded record of a descriptor with tag 0x68, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, or out of memory. Every length, 0 included, is accepted. */
SECTAB_API sectab_dsng_dr_t* sectab_DecodeDsngDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor of i_byte_length bytes from *p_decoded, owned by the caller until it is added
 * to a table; null when out of memory. When b_duplicate is true, a copy of the record is attached
 * as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenDsngDr(sectab_dsng_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
