/** @file
 * zederi9: the default authority descriptor (tag 0x73, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_DEFAULT_AUTHORITY_H
#define ZEDERI9_DESCRIPTORS_DEFAULT_AUTHORITY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The default CRID authority: every payload byte, then one zero byte. There is no length
 * field; the zero byte ends the text. */
typedef struct sectab_default_authority_dr_s {
  uint8_t i_authority[256]; /**< the DNS name of the authority, then a zero byte */
} sectab_default_authority_dr_t;

/** The decoded record of a descriptor with tag 0x73, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag or out of memory. Every length, 0 included, is accepted.
 * There is no generator. */
SECTAB_API sectab_default_authority_dr_t* sectab_DecodeDefaultAuthorityDr(
    sectab_descriptor_t* p_descriptor);

SECTAB_END_DECLS

#endif
