// Raw descriptors in singly linked lists.
#include <zederi9/descriptor.h>

#include <cstdlib>
#include <cstring>

#include "internal/c_alloc.h"
#include "internal/report.h"

namespace {
constexpr const char* kSource = "descriptor";
}

extern "C" {

// Every field of the record is set here, so it is a plain allocation: decoding a table makes
// one per descriptor, and the C library serves plain ones from its per-thread cache where
// zero-filled ones take its slower path.
SECTAB_API sectab_descriptor_t* sectab_NewDescriptor(uint8_t i_tag, uint8_t i_length,
                                                     const uint8_t* p_data) {
  auto* d = zd::plain<sectab_descriptor_t>();
  if (d == nullptr) return nullptr;
  // A zero-length payload still gets a valid pointer, so callers never meet a null p_data.
  auto* payload = static_cast<uint8_t*>(std::malloc(i_length ? i_length : 1));
  if (payload == nullptr) {
    std::free(d);
    return nullptr;
  }
  *d = {i_tag, i_length, payload, nullptr, nullptr};
  if (p_data != nullptr && i_length != 0) zd::copy_bytes(payload, p_data, i_length);
  return d;
}

SECTAB_API sectab_descriptor_t* sectab_AddDescriptor(sectab_descriptor_t* p_list,
                                                     sectab_descriptor_t* p_descriptor) {
  if (!ZD_CHECK(kSource, p_descriptor)) return p_list;
  if (p_list == nullptr) return p_descriptor;
  sectab_descriptor_t* last = p_list;
  while (last->p_next != nullptr) last = last->p_next;
  last->p_next = p_descriptor;
  return p_list;
}

SECTAB_API void sectab_DeleteDescriptors(sectab_descriptor_t* p_list) {
  while (p_list != nullptr) {
    sectab_descriptor_t* next = p_list->p_next;
    std::free(p_list->p_data);
    std::free(p_list->p_decoded);
    std::free(p_list);
    p_list = next;
  }
}

SECTAB_API void* sectab_DuplicateDecodedDescriptor(const void* p_decoded, size_t i_size) {
  if (p_decoded == nullptr) return nullptr;
  void* copy = std::calloc(1, i_size ? i_size : 1);
  if (copy != nullptr && i_size != 0) std::memcpy(copy, p_decoded, i_size);
  return copy;
}

SECTAB_API bool sectab_IsDescriptorDecoded(const sectab_descriptor_t* p_descriptor) {
  return p_descriptor != nullptr && p_descriptor->p_decoded != nullptr;
}

SECTAB_API bool sectab_CanDecodeAsDescriptor(const sectab_descriptor_t* p_descriptor,
                                             uint8_t i_tag) {
  return p_descriptor != nullptr && p_descriptor->i_tag == i_tag;
}

}  // extern "C"
