/** @file
 * zederi9: the service descriptor (tag 0x48, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_SERVICE_H
#define ZEDERI9_DESCRIPTORS_SERVICE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The type and names of a service (in an SDT). Both names as the raw bytes of the stream; no
 * character set is interpreted (ETSI EN 300 468 annex A). Allocated zero-filled. */
typedef struct sectab_service_dr_s {
  uint8_t i_service_type;                 /**< service_type: 0x01 digital television, 0x02
                                               digital radio, 0x0C data, 0x16 to 0x19 and 0x1F
                                               advanced codec television... */
  uint8_t i_service_provider_name_length; /**< bytes of the provider name, at most 252 */
  uint8_t i_service_provider_name[252];   /**< the provider name */
  uint8_t i_service_name_length;          /**< bytes of the service name, at most 252 */
  uint8_t i_service_name[252];            /**< the service name */
} sectab_service_dr_t;

/** The decoded record of a descriptor with tag 0x48, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 3 bytes, or out of memory. A name length that
 * runs past the descriptor gives a partial record (that length, zero name bytes), attached all the
 * same. */
SECTAB_API sectab_service_dr_t* sectab_DecodeServiceDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory or when the two names together do not fit in one descriptor. Both name lengths are
 * first capped at 252 in the caller's record. When b_duplicate is true, a copy of the record is
 * attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenServiceDr(sectab_service_dr_t* p_decoded,
                                                    bool b_duplicate);

SECTAB_END_DECLS

#endif
