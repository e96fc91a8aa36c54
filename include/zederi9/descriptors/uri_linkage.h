/** @file
 * zederi9: the URI linkage descriptor (tag 0x7F, extension 0x13, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_URI_LINKAGE_H
#define ZEDERI9_DESCRIPTORS_URI_LINKAGE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A link to a resource on a broadband network: its type (0x00 online SDT, 0x01 DVB-IPTV
 * SD&S, 0x03 DVB-I...), the URI, for the first two types the minimum polling interval, then
 * private data. Allocated zero-filled. */
typedef struct sectab_uri_linkage_dr_s {
  uint8_t i_uri_linkage_type;      /**< uri_linkage_type */
  uint8_t i_uri_length;            /**< bytes of i_uri in use, at most 252 */
  uint8_t i_uri[252];              /**< uri_char: the URI, undecoded */
  uint16_t i_min_polling_interval; /**< min_polling_interval, in units of 2 s, for types 0x00
                                        and 0x01; 0 for the others */
  uint8_t i_private_data_length;   /**< bytes of i_private_data in use, at most 252 */
  uint8_t i_private_data[252];     /**< private_data_byte: what follows */
} sectab_uri_linkage_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x13, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, fewer
 * than 2 bytes after the extension tag, a URI or a polling interval cut short, or out of memory. */
SECTAB_API sectab_uri_linkage_dr_t* sectab_DecodeUriLinkageDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then the type, the URI with its length, the polling interval
 * for types 0x00 and 0x01, and the private data. Null when a length exceeds its array or the
 * descriptor would exceed 255 bytes, or out of memory. When b_duplicate is true, a copy of the
 * record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenUriLinkageDr(sectab_uri_linkage_dr_t* p_decoded,
                                                       bool b_duplicate);

SECTAB_END_DECLS

#endif
