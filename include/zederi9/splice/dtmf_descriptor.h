/** @file
 * zederi9: the DTMF descriptor (splice descriptor tag 0x01, SCTE 35): the DTMF tones a legacy
 * splicer sends ahead of a splice. Decoded and generated as avail_descriptor.h describes for
 * every splice descriptor.
 */
#ifndef ZEDERI9_SPLICE_DTMF_DESCRIPTOR_H
#define ZEDERI9_SPLICE_DTMF_DESCRIPTOR_H

#include "../descriptor.h"
#include "avail_descriptor.h"

SECTAB_BEGIN_DECLS

/** A DTMF descriptor. Allocated zero-filled. */
typedef struct sectab_splice_dtmf_dr_s {
  uint8_t i_preroll;    /**< preroll, in tenths of a second */
  uint8_t i_dtmf_count; /**< dtmf_count, 3 bits: characters in i_dtmf_chars */
  char i_dtmf_chars[8]; /**< DTMF_char ("0"-"9", "*", "#"); followed by a 0 in a decoded record */
} sectab_splice_dtmf_dr_t;

/** The decoded record of a splice descriptor with tag 0x01 and identifier "CUEI", cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or identifier, a payload
 * other than 6 bytes plus dtmf_count characters, or out of memory. */
SECTAB_API sectab_splice_dtmf_dr_t* sectab_DecodeSpliceDTMFDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor (tag 0x01), owned by the caller until it is added to an SIS record; null when
 * i_dtmf_count exceeds 7 or out of memory. When b_duplicate is true, a copy of the record is
 * attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenSpliceDTMFDr(sectab_splice_dtmf_dr_t* p_decoded,
                                                       bool b_duplicate);

SECTAB_END_DECLS

#endif
