/** @file
 * zederi9: the simple application boundary descriptor (tag 0x17 of the AIT, ETSI TS 102 809).
 */
#ifndef ZEDERI9_DESCRIPTORS_SIMPLE_APPLICATION_BOUNDARY_H
#define ZEDERI9_DESCRIPTORS_SIMPLE_APPLICATION_BOUNDARY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One boundary extension: its bytes (a URL prefix) are i_length bytes of the record's
 * i_extension_bytes from i_offset. */
typedef struct sectab_boundary_extension_s {
  uint8_t i_length; /**< boundary_extension_length */
  uint8_t i_offset; /**< where its bytes start in i_extension_bytes */
} sectab_boundary_extension_t;

/** The places an application may go to without leaving its boundary: URL prefixes, in wire
 * order. Allocated zero-filled. A descriptor of the AIT's own tag space: tag 0x17 means this
 * only there. */
typedef struct sectab_simple_application_boundary_dr_s {
  uint8_t i_extensions_number;                   /**< extensions in use, at most 127 */
  sectab_boundary_extension_t p_extensions[127]; /**< the extensions in wire order */
  uint8_t i_extension_bytes[254];                /**< their bytes, one after the other */
} sectab_simple_application_boundary_dr_t;

/** The decoded record of a descriptor with tag 0x17, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, length 0, extensions that do not fill the payload exactly
 * as boundary_extension_count announces them (one cut short, fewer than counted, or bytes left
 * over), or out of memory. */
SECTAB_API sectab_simple_application_boundary_dr_t* sectab_DecodeSimpleApplicationBoundaryDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the count,
 * then each extension's length and bytes. Null when i_extensions_number exceeds 127, an
 * extension runs past i_extension_bytes, the descriptor would exceed 255 bytes, or out of
 * memory. When b_duplicate is true, a copy of the record is attached as the descriptor's
 * decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenSimpleApplicationBoundaryDr(
    sectab_simple_application_boundary_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
