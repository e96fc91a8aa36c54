/** @file
 * zederi9: the related content descriptor (tag 0x74, ETSI EN 300 468 and ETSI TS 102 323).
 */
#ifndef ZEDERI9_DESCRIPTORS_RELATED_CONTENT_H
#define ZEDERI9_DESCRIPTORS_RELATED_CONTENT_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A mark (in a PMT's elementary stream loop) that the stream carries a related content table:
 * the descriptor has no payload, so the record carries nothing from the stream. Allocated
 * zero-filled. */
typedef struct sectab_related_content_dr_s {
  uint8_t i_unused; /**< not in the stream (a C record needs a member): 0 when decoded, not
                         written */
} sectab_related_content_dr_t;

/** The decoded record of a descriptor with tag 0x74, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, any length but 0, or out of memory. */
SECTAB_API sectab_related_content_dr_t* sectab_DecodeRelatedContentDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor of length 0, owned by the caller until it is added to a table; null when
 * p_decoded is null, or out of memory. When b_duplicate is true, a copy of the record is attached
 * as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenRelatedContentDr(sectab_related_content_dr_t* p_decoded,
                                                           bool b_duplicate);

SECTAB_END_DECLS

#endif
