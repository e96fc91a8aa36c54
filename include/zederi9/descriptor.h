/* zederi9: raw descriptors (tag, length, data) in singly linked lists. */
#ifndef ZEDERI9_DESCRIPTOR_H
#define ZEDERI9_DESCRIPTOR_H

#include "common.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_descriptor_s {
  uint8_t i_tag;                     /* descriptor_tag */
  uint8_t i_length;                  /* descriptor_length: bytes in p_data */
  uint8_t* p_data;                   /* the payload after tag and length; owned */
  struct sectab_descriptor_s* p_next; /* next of the list */
  void* p_decoded;                   /* the decoded record cached by a codec, or null; owned */
} sectab_descriptor_t;

/* A new descriptor with a payload of i_length bytes, copied from p_data unless null. */
SECTAB_API sectab_descriptor_t* sectab_NewDescriptor(uint8_t i_tag, uint8_t i_length,
                                                     const uint8_t* p_data);
/* Appends p_descriptor (and whatever follows it) to the list p_list; returns the head. */
SECTAB_API sectab_descriptor_t* sectab_AddDescriptor(sectab_descriptor_t* p_list,
                                                     sectab_descriptor_t* p_descriptor);
/* Releases every descriptor of the list with its payload and decoded record. */
SECTAB_API void sectab_DeleteDescriptors(sectab_descriptor_t* p_list);
/* A zero-filled copy of i_size bytes of p_decoded; null when p_decoded is null. */
SECTAB_API void* sectab_DuplicateDecodedDescriptor(const void* p_decoded, size_t i_size);
SECTAB_API bool sectab_IsDescriptorDecoded(const sectab_descriptor_t* p_descriptor);
SECTAB_API bool sectab_CanDecodeAsDescriptor(const sectab_descriptor_t* p_descriptor,
                                             uint8_t i_tag);

SECTAB_END_DECLS

#endif
