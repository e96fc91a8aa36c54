/** @file
 * zederi9: the service descriptor (tag 0x48, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_SERVICE_H
#define ZEDERI9_DESCRIPTORS_SERVICE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Both names as the raw bytes of the stream; no character set is interpreted. */
typedef struct sectab_service_dr_s {
  uint8_t i_service_type;
  uint8_t i_service_provider_name_length; /**< at most 252 */
  uint8_t i_service_provider_name[252];
  uint8_t i_service_name_length; /**< at most 252 */
  uint8_t i_service_name[252];
} sectab_service_dr_t;

/** A name length that runs past the descriptor gives a partial record, attached all the same. */
SECTAB_API sectab_service_dr_t* sectab_DecodeServiceDr(sectab_descriptor_t* p_descriptor);
/** Null when the two names together do not fit in one descriptor. */
SECTAB_API sectab_descriptor_t* sectab_GenServiceDr(sectab_service_dr_t* p_decoded,
                                                    bool b_duplicate);

SECTAB_END_DECLS

#endif
