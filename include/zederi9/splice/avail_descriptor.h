/** @file
 * zederi9: the avail descriptor (splice descriptor tag 0x00, SCTE 35): the provider's id of an
 * avail, in the descriptor loop of a splice information section.
 *
 * Splice descriptors have their own tag space, inside the SIS descriptor loop only, and begin
 * with a 32-bit identifier: the decoders of zederi9/splice/ take a descriptor of their tag whose
 * identifier is 0x43554549 ("CUEI") and refuse any other (a private splice descriptor); the
 * generators write that identifier. Like the other descriptor codecs they cache the decoded
 * record in the descriptor, take no handle and report nothing.
 */
#ifndef ZEDERI9_SPLICE_AVAIL_DESCRIPTOR_H
#define ZEDERI9_SPLICE_AVAIL_DESCRIPTOR_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The identifier every SCTE 35 splice descriptor begins with: "CUEI". */
#define SECTAB_SPLICE_IDENTIFIER_CUEI 0x43554549u

/** An avail descriptor. Allocated zero-filled. */
typedef struct sectab_splice_avail_dr_s {
  uint32_t i_provider_avail_id; /**< provider_avail_id */
} sectab_splice_avail_dr_t;

/** The decoded record of a splice descriptor with tag 0x00 and identifier "CUEI", cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or identifier, a payload
 * other than 8 bytes, or out of memory. */
SECTAB_API sectab_splice_avail_dr_t* sectab_DecodeSpliceAvailDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor (tag 0x00: "CUEI" and provider_avail_id), owned by the caller until it is
 * added to an SIS record; null when out of memory. When b_duplicate is true, a copy of the record
 * is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenSpliceAvailDr(sectab_splice_avail_dr_t* p_decoded,
                                                        bool b_duplicate);

SECTAB_END_DECLS

#endif
