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
 * a table is released with the table; a list taken from a table (its head set to null in the
 * table) is released with sectab_DeleteDescriptors, before or after the table, whole or one
 * descriptor at a time.
 *
 * The payload that sectab_NewDescriptor (and a table's decoder) makes lies behind the record, in
 * the same allocation, and goes with it. To give a descriptor a payload of its own, store a
 * pointer to a buffer from malloc in p_data, without releasing the one there: the release then
 * frees that buffer with free(), and p_decoded likewise. A record a table decoded may lie in
 * storage the table shares with its other records (p_storage): release it only with
 * sectab_DeleteDescriptors, never with free(). A record a program makes itself (a descriptor
 * sectab_NewDescriptor did not make) comes from malloc with p_storage null. */
typedef struct sectab_descriptor_s {
  uint8_t i_tag;                      /**< descriptor_tag */
  uint8_t i_length;                   /**< descriptor_length: bytes in p_data */
  uint8_t* p_data;                    /**< the payload after tag and length; owned */
  struct sectab_descriptor_s* p_next; /**< next of the list */
  void* p_decoded;                    /**< the decoded record cached by a codec, or null; owned,
                                           one flat allocation released with the descriptor */
  struct sectab_storage_s* p_storage; /**< the storage a decoded table carved the record from,
                                           shared with the table's other records; null for a
                                           record of its own allocation. Internal. */
  const void* p_decoded_by;           /**< which codec cached p_decoded: a tag can have several
                                           codecs (by standard, private_data_specifier or tag
                                           space), and a codec hands out only a record of its
                                           own; null for a record a program attached itself.
                                           Internal. */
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
