/** @file
 * zederi9: the application storage descriptor (tag 0x10 of the AIT, ETSI TS 102 809).
 */
#ifndef ZEDERI9_DESCRIPTORS_APPLICATION_STORAGE_H
#define ZEDERI9_DESCRIPTORS_APPLICATION_STORAGE_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Whether and how a receiver may store an application and launch it from its store. Allocated
 * zero-filled. A descriptor of the AIT's own tag space: tag 0x10 means this only there. */
typedef struct sectab_application_storage_dr_s {
  uint8_t i_storage_property;              /**< storage_property */
  bool b_not_launchable_from_broadcast;    /**< not_launchable_from_broadcast */
  bool b_launchable_completely_from_cache; /**< launchable_completely_from_cache */
  bool b_is_launchable_with_older_version; /**< is_launchable_with_older_version */
  uint32_t i_version;                      /**< version, 31 bits */
  uint8_t i_priority;                      /**< priority */
} sectab_application_storage_dr_t;

/** The decoded record of a descriptor with tag 0x10, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a length other than 7, or out of memory. */
SECTAB_API sectab_application_storage_dr_t* sectab_DecodeApplicationStorageDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor of seven bytes from *p_decoded, owned by the caller until it is added to a
 * table; null when out of memory. The six reserved bits are written as 1; values are not
 * masked. When b_duplicate is true, a copy of the record is attached as the descriptor's decoded
 * form. */
SECTAB_API sectab_descriptor_t* sectab_GenApplicationStorageDr(
    sectab_application_storage_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
