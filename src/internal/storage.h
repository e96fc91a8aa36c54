// Storage carved into the records of a decoded table: one allocation holds a table's events and
// its descriptors with their payloads, where each would otherwise be an allocation of its own.
//
// The table holds one reference to each of its blocks, and every descriptor carved from a block
// one more: a descriptor list taken from the table may be released before or after it, one
// descriptor at a time or all together, and the block goes with the last of them.
// sectab_DeleteDescriptors tells a carved record by its p_storage; a record of its own
// allocation has it null.
#pragma once

#include <zederi9/descriptor.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "internal/c_alloc.h"

struct sectab_storage_s {
  sectab_storage_s* p_next;  // the table's next block
  size_t references;         // the table's, and one per carved descriptor not yet released
  size_t size;               // bytes behind this header
  uint8_t* bytes() noexcept { return reinterpret_cast<uint8_t*>(this + 1); }
  // Whether record was carved from this block.
  bool holds(const void* record) noexcept {
    const auto at = reinterpret_cast<uintptr_t>(record);
    const auto first = reinterpret_cast<uintptr_t>(bytes());
    return at >= first && at < first + size;
  }
};

namespace zd {

inline constexpr size_t kCarveAlign = 8;
static_assert(alignof(sectab_descriptor_t) <= kCarveAlign);
static_assert(sizeof(sectab_storage_s) % kCarveAlign == 0);

constexpr size_t carve_round(size_t n) noexcept {
  return (n + kCarveAlign - 1) / kCarveAlign * kCarveAlign;
}

// Drops count references to block; the last one frees it.
inline void release_storage(sectab_storage_s* block, size_t count = 1) noexcept {
  block->references -= count;
  if (block->references == 0) std::free(block);
}

// Drops the table's reference to each of its blocks.
inline void release_table_storage(sectab_storage_s*& chain) noexcept {
  while (chain != nullptr) {
    sectab_storage_s* next = chain->p_next;
    release_storage(chain);
    chain = next;
  }
}

// Carves a table's records one after the other from blocks chained to the table: a first block of
// the size the decoder expects its records to take, then, should they take more, further blocks
// of at least a quarter of it.
class Carver {
 public:
  Carver(sectab_storage_s*& chain, size_t expected) noexcept
      : chain_(chain), expected_(carve_round(expected)) {}
  // Each carved descriptor holds a reference to its block, counted in when the block is left.
  ~Carver() { leave(); }
  Carver(const Carver&) = delete;
  Carver& operator=(const Carver&) = delete;

  // Room for a record of the table's own (released with the table only); null when out of
  // memory.
  template <class T>
  T* record() noexcept {
    static_assert(alignof(T) <= kCarveAlign);
    return static_cast<T*>(take(sizeof(T)));
  }
  // A descriptor like sectab_NewDescriptor's, its payload copied behind it (one byte at least, so
  // a zero-length payload still has a pointer of its own); null when out of memory.
  sectab_descriptor_t* descriptor(uint8_t tag, uint8_t length, const uint8_t* data) noexcept {
    auto* d = static_cast<sectab_descriptor_t*>(
        take(sizeof(sectab_descriptor_t) + (length ? length : 1u)));
    if (d == nullptr) return nullptr;
    *d = {tag, length, reinterpret_cast<uint8_t*>(d + 1), nullptr, nullptr, block_, nullptr};
    if (length != 0) copy_bytes(d->p_data, data, length);
    ++carved_;
    return d;
  }

 private:
  void* take(size_t size) noexcept {
    size = carve_round(size);
    if (size > left_ && !open(size)) return nullptr;
    void* at = next_;
    next_ += size;
    left_ -= size;
    return at;
  }
  bool open(size_t at_least) noexcept {
    size_t size = block_ == nullptr ? expected_ : expected_ / 4;
    if (size < at_least) size = at_least;
    auto* block = static_cast<sectab_storage_s*>(std::malloc(sizeof(sectab_storage_s) + size));
    if (block == nullptr) return false;
    leave();
    *block = {chain_, 1, size};
    chain_ = block;
    block_ = block;
    next_ = block->bytes();
    left_ = size;
    return true;
  }
  void leave() noexcept {
    if (block_ != nullptr) block_->references += carved_;
    carved_ = 0;
  }

  sectab_storage_s*& chain_;
  size_t expected_;
  sectab_storage_s* block_ = nullptr;
  uint8_t* next_ = nullptr;
  size_t left_ = 0;
  size_t carved_ = 0;
};

}  // namespace zd
