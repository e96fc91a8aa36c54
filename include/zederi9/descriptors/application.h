/** @file
 * zederi9: the application descriptor (tag 0x00 of the AIT, ETSI TS 102 809).
 */
#ifndef ZEDERI9_DESCRIPTORS_APPLICATION_H
#define ZEDERI9_DESCRIPTORS_APPLICATION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One profile an application needs, with the version of that profile. */
typedef struct sectab_application_profile_s {
  uint16_t i_application_profile; /**< application_profile */
  uint8_t i_version_major;        /**< version.major */
  uint8_t i_version_minor;        /**< version.minor */
  uint8_t i_version_micro;        /**< version.micro */
} sectab_application_profile_t;

/** What an application of an AIT needs and how it is shown: its profiles, whether it is bound
 * to the service, its visibility and priority, and the labels of the transport protocols (0x02)
 * that carry it, in the order to try them. Allocated zero-filled. A descriptor of the AIT's own
 * tag space: tag 0x00 means this only there. */
typedef struct sectab_application_dr_s {
  uint8_t i_profiles_number;                   /**< profiles in use, at most 50 */
  sectab_application_profile_t p_profiles[50]; /**< the profiles in wire order */
  bool b_service_bound_flag;                   /**< service_bound_flag: the application ends
                                                    when the service changes */
  uint8_t i_visibility;                        /**< visibility, 2 bits (0 not visible, 1 to
                                                    applications only, 3 to users too) */
  uint8_t i_application_priority;              /**< application_priority */
  uint8_t i_labels_number;                     /**< transport protocol labels in use, at most
                                                    252 */
  uint8_t i_transport_protocol_labels[252];    /**< transport_protocol_label, in wire order */
} sectab_application_dr_t;

/** The decoded record of a descriptor with tag 0x00, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, an application_profiles_length that is not a multiple of
 * 5 or leaves no room for the flag and priority bytes, a record another codec of the tag cached
 * there (the SCTE 35 avail descriptor shares the tag), or out of memory.
 * Every byte after the priority is a label. */
SECTAB_API sectab_application_dr_t* sectab_DecodeApplicationDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * profiles, the flag byte (the five reserved bits written as 1), the priority and the labels.
 * Null when i_profiles_number exceeds 50 or i_labels_number 252, the descriptor would exceed 255
 * bytes, or out of memory. Values are not masked. When b_duplicate is true, a copy of the record is
 * attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenApplicationDr(sectab_application_dr_t* p_decoded,
                                                        bool b_duplicate);

SECTAB_END_DECLS

#endif
