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
  size_t table_bytes;        // the records at the start, released with the table only
  uint8_t* bytes() noexcept { return reinterpret_cast<uint8_t*>(this + 1); }
  // Whether record is one of the table's own records carved from this block.
  bool holds(const void* record) noexcept {
    const auto at = reinterpret_cast<uintptr_t>(record);
    const auto first = reinterpret_cast<uintptr_t>(bytes());
    return at >= first && at < first + table_bytes;
  }
};

namespace zd {

inline constexpr size_t kCarveAlign = 8;
static_assert(alignof(sectab_descriptor_t) <= kCarveAlign);
static_assert(sizeof(sectab_storage_s) % kCarveAlign == 0);

constexpr size_t carve_round(size_t n) noexcept {
  return (n + kCarveAlign - 1) / kCarveAlign * kCarveAlign;
}

// Bytes a carved descriptor takes: the record, its payload behind it (one byte at least, so a
// zero-length payload still has a pointer of its own), rounded for the next record.
constexpr size_t carved_descriptor_size(uint8_t length) noexcept {
  return carve_round(sizeof(sectab_descriptor_t) + (length ? length : 1u));
}

// A block of table_bytes for the table's own records followed by descriptor_bytes for carved
// descriptors, chained in front of the table's blocks; null when out of memory.
inline sectab_storage_s* new_storage(sectab_storage_s*& chain, size_t table_bytes,
                                     size_t descriptor_bytes) noexcept {
  auto* block = static_cast<sectab_storage_s*>(
      std::malloc(sizeof(sectab_storage_s) + carve_round(table_bytes) + descriptor_bytes));
  if (block == nullptr) return nullptr;
  *block = {chain, 1, carve_round(table_bytes)};
  chain = block;
  return block;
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

// Carves descriptors one after the other from the descriptor part of a block.
class DescriptorCarver {
 public:
  // descriptor_bytes: as given to new_storage.
  DescriptorCarver(sectab_storage_s* block, size_t descriptor_bytes) noexcept
      : block_(block), next_(block->bytes() + block->table_bytes), left_(descriptor_bytes) {}
  // Each carved descriptor holds a reference to the block, counted in once the carving ends.
  ~DescriptorCarver() { block_->references += carved_; }
  DescriptorCarver(const DescriptorCarver&) = delete;
  DescriptorCarver& operator=(const DescriptorCarver&) = delete;
  // A descriptor like sectab_NewDescriptor's, its payload copied behind it; null when the block
  // has no room left for it (the count that sized the block was wrong).
  sectab_descriptor_t* carve(uint8_t tag, uint8_t length, const uint8_t* data) noexcept {
    const size_t size = carved_descriptor_size(length);
    if (size > left_) return nullptr;
    auto* d = reinterpret_cast<sectab_descriptor_t*>(next_);
    next_ += size;
    left_ -= size;
    *d = {tag, length, reinterpret_cast<uint8_t*>(d + 1), nullptr, nullptr, block_};
    if (length != 0) copy_bytes(d->p_data, data, length);
    ++carved_;
    return d;
  }

 private:
  sectab_storage_s* block_;
  uint8_t* next_;
  size_t left_;
  size_t carved_ = 0;
};

}  // namespace zd
