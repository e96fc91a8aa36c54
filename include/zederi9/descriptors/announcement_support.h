/** @file
 * zederi9: the announcement support descriptor (tag 0x6E, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_ANNOUNCEMENT_SUPPORT_H
#define ZEDERI9_DESCRIPTORS_ANNOUNCEMENT_SUPPORT_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One kind of announcement a service supports and where it is broadcast. The service ids and
 * component_tag read 0 unless the reference_type is 1, 2 or 3. */
typedef struct sectab_announcement_s {
  uint8_t i_announcement_type;    /**< announcement_type, 4 bits: 0 emergency alarm, 1 road
                                       traffic flash, 2 public transport flash, ... */
  uint8_t i_reference_type;       /**< reference_type, 3 bits: 0 the usual audio stream, 1 a
                                       separate audio stream, 2 and 3 another service */
  uint16_t i_original_network_id; /**< original_network_id, with reference types 1 to 3 */
  uint16_t i_transport_stream_id; /**< transport_stream_id, with reference types 1 to 3 */
  uint16_t i_service_id;          /**< service_id, with reference types 1 to 3 */
  uint8_t i_component_tag;        /**< component_tag, with reference types 1 to 3 */
} sectab_announcement_t;

/** The announcements a service (in an SDT) supports: a flag per announcement type, then each
 * supported type and where it is. Allocated zero-filled. */
typedef struct sectab_announcement_support_dr_s {
  uint16_t i_announcement_support_indicator;  /**< announcement_support_indicator: bit n set,
                                                   announcement type n supported */
  uint8_t i_announcements_number;             /**< entries in use, at most 253 */
  sectab_announcement_t p_announcements[253]; /**< the entries in wire order */
} sectab_announcement_support_dr_t;

/** The decoded record of a descriptor with tag 0x6E, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 2 bytes, an entry cut short (the ids that its
 * reference_type announces), or out of memory. The reserved bits are not part of the record. */
SECTAB_API sectab_announcement_support_dr_t* sectab_DecodeAnnouncementSupportDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * indicator, then each entry of one byte (reserved bit written as 1, values not masked) and, for
 * reference types 1 to 3, its seven bytes of ids. Null when i_announcements_number exceeds 253,
 * the descriptor would exceed 255 bytes, or out of memory. When b_duplicate is true, a copy of
 * the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenAnnouncementSupportDr(
    sectab_announcement_support_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
