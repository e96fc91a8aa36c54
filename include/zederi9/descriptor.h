/** @file
 * zederi9: raw descriptors (tag, length, data) in singly linked lists.
 *
 * Tables keep every descriptor of their loops raw, in wire order. To read one, hand it to the
 * decoder for its tag (sectab_DecodeXxxDr, in descriptors/), which caches the typed record in
 * the descriptor; to write one, build the typed record and call the generator
 * (sectab_GenXxxDr), then add the descriptor to a table. These functions take no handle and
 * report nothing: a failure is a null or false result.
 */
#ifndef ZEDERI9_DESCRIPTOR_H
#define ZEDERI9_DESCRIPTOR_H

#include "common.h"

SECTAB_BEGIN_DECLS

/** One descriptor. A list is a pointer to its first descriptor (null: the empty list); the
 * list owns its descriptors, each descriptor its payload and its decoded record. A list hung on
 * a table is released with the table. */
typedef struct sectab_descriptor_s {
  uint8_t i_tag;                      /**< descriptor_tag */
  uint8_t i_length;                   /**< descriptor_length: bytes in p_data */
  uint8_t* p_data;                    /**< the payload after tag and length; owned */
  struct sectab_descriptor_s* p_next; /**< next of the list */
  void* p_decoded;                    /**< the decoded record cached by a codec, or null; owned,
                                           one flat allocation released with the descriptor */
} sectab_descriptor_t;

/** A new descriptor with a payload of i_length bytes, copied from p_data unless null (the
 * payload is then allocated but not written). Null when out of memory. The caller owns it until
 * it is added to a list. */
SECTAB_API sectab_descriptor_t* sectab_NewDescriptor(uint8_t i_tag, uint8_t i_length,
                                                     const uint8_t* p_data);
/** Appends p_descriptor (and whatever follows it) to the list p_list; returns the head, which
 * is p_descriptor when p_list is null. The list then owns the descriptors. */
SECTAB_API sectab_descriptor_t* sectab_AddDescriptor(sectab_descriptor_t* p_list,
                                                     sectab_descriptor_t* p_descriptor);
/** Releases every descriptor of the list with its payload and decoded record; null is
 * accepted. */
SECTAB_API void sectab_DeleteDescriptors(sectab_descriptor_t* p_list);
/** A new allocation of i_size bytes holding a copy of the i_size bytes at p_decoded; null when
 * p_decoded is null or out of memory. Generators use it to attach a copy of the caller's record
 * as a new descriptor's decoded form. */
SECTAB_API void* sectab_DuplicateDecodedDescriptor(const void* p_decoded, size_t i_size);
/** True when the descriptor (not null) carries a decoded record. */
SECTAB_API bool sectab_IsDescriptorDecoded(const sectab_descriptor_t* p_descriptor);
/** True when the descriptor is not null and its tag is i_tag. */
SECTAB_API bool sectab_CanDecodeAsDescriptor(const sectab_descriptor_t* p_descriptor,
                                             uint8_t i_tag);

SECTAB_END_DECLS

#endif
