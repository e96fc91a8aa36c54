/** @file
 * zederi9: DVB stream identifier descriptor (tag 0x52, ETSI EN 300 468 6.2.39).
 */
#ifndef ZEDERI9_DESCRIPTORS_STREAM_IDENTIFIER_H
#define ZEDERI9_DESCRIPTORS_STREAM_IDENTIFIER_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The tag by which component descriptors (in the SDT and EIT) name this elementary stream
 * (in a PMT). */
typedef struct sectab_stream_identifier_dr_s {
  uint8_t i_component_tag; /**< component_tag */
} sectab_stream_identifier_dr_t;

/** The decoded record of a descriptor with tag 0x52, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, length 0, or out of memory. Bytes past the first are
 * ignored. */
SECTAB_API sectab_stream_identifier_dr_t* sectab_DecodeStreamIdentifierDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. A one-byte descriptor. When b_duplicate is true, a copy of the record is attached
 * as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenStreamIdentifierDr(
    sectab_stream_identifier_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
