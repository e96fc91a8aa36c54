// Raw descriptors in singly linked lists.
#include <zederi9/descriptor.h>

#include <cstdlib>
#include <cstring>

#include "internal/c_alloc.h"
#include "internal/report.h"
#include "internal/storage.h"

namespace {
constexpr const char* kSource = "descriptor";
}

extern "C" {

namespace {

// The payload sectab_NewDescriptor makes lies right behind the record, in the same allocation.
uint8_t* payload_behind(sectab_descriptor_t* d) noexcept {
  return reinterpret_cast<uint8_t*>(d + 1);
}

}  // namespace

// One plain allocation holds the record and its payload: decoding a table makes one per
// descriptor, and the C library serves plain ones from its per-thread cache where zero-filled
// ones take its slower path. Every field of the record is set here.
SECTAB_API sectab_descriptor_t* sectab_NewDescriptor(uint8_t i_tag, uint8_t i_length,
                                                     const uint8_t* p_data) {
  // A zero-length payload still gets a valid pointer, so callers never meet a null p_data.
  void* block = std::malloc(sizeof(sectab_descriptor_t) + (i_length ? i_length : 1u));
  if (block == nullptr) return nullptr;
  auto* d = static_cast<sectab_descriptor_t*>(block);
  *d = {i_tag, i_length, payload_behind(d), nullptr, nullptr, nullptr, nullptr};
  if (p_data != nullptr && i_length != 0) zd::copy_bytes(d->p_data, p_data, i_length);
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
  // The descriptors of a decoded table's list lie one after the other in its storage: their
  // references are dropped together, once the walk has left the block's run.
  sectab_storage_s* run = nullptr;
  size_t run_length = 0;
  while (p_list != nullptr) {
    sectab_descriptor_t* next = p_list->p_next;
    // A payload the caller put in place of the one behind the record is its own allocation.
    if (p_list->p_data != payload_behind(p_list)) std::free(p_list->p_data);
    if (p_list->p_decoded != nullptr) std::free(p_list->p_decoded);
    if (p_list->p_storage == nullptr) {
      std::free(p_list);
    } else if (p_list->p_storage == run) {
      ++run_length;
    } else {
      if (run != nullptr) zd::release_storage(run, run_length);
      run = p_list->p_storage;
      run_length = 1;
    }
    p_list = next;
  }
  if (run != nullptr) zd::release_storage(run, run_length);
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
