/** @file
 * zederi9: DVB stream identifier descriptor (tag 0x52, ETSI EN 300 468 6.2.39).
 */
#ifndef ZEDERI9_DESCRIPTORS_STREAM_IDENTIFIER_H
#define ZEDERI9_DESCRIPTORS_STREAM_IDENTIFIER_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_stream_identifier_dr_s {
  uint8_t i_component_tag;
} sectab_stream_identifier_dr_t;

/** The decoded record, or null (another tag, or empty; bytes past the first are ignored). */
SECTAB_API sectab_stream_identifier_dr_t* sectab_DecodeStreamIdentifierDr(
    sectab_descriptor_t* p_descriptor);
SECTAB_API sectab_descriptor_t* sectab_GenStreamIdentifierDr(
    sectab_stream_identifier_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
