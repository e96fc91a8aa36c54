// Rewrites the CRC_32 of every section carried by a stream of 188-byte packets, so that a
// mutated section still reaches the table decoders instead of ending at the CRC check. The
// packets target's mutator applies it to most mutations (libFuzzer builds only).
//
// The walk follows the packets the way reassembly does in the common case (sync byte, payload
// bit, adaptation field, pointer_field, sections back to back until 0xFF stuffing); it ignores
// continuity counters. Where it parts from the library on a damaged stream, a CRC is left
// wrong, which is just another input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "local_decoders.h"

namespace zdfuzz {

// The CRC-32 of bytes scattered over packets, given by where each lies.
inline uint32_t crc32_mpeg(const uint8_t* const* bytes, size_t count) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < count; ++i) crc = crc32_update(crc, *bytes[i]);
  return crc;
}

class CrcFixup {
 public:
  static constexpr size_t kPacket = 188;

  void run(uint8_t* data, size_t size) {
    for (size_t at = 0; at + kPacket <= size; at += kPacket) packet(data + at);
  }

 private:
  void packet(uint8_t* p) {
    if (p[0] != 0x47 || (p[3] & 0x10) == 0) return;
    size_t pos = (p[3] & 0x20) ? 5u + p[4] : 4u;
    if (pos >= kPacket) return;
    size_t next = kPacket;
    if (p[1] & 0x40) {
      next = pos + 1 + p[pos];
      ++pos;
      if (next >= kPacket) next = kPacket;
      if (!bytes_.empty()) {
        take(p, pos, next);  // the end of the section in progress
        bytes_.clear();
      }
      pos = next;
    } else if (bytes_.empty()) {
      return;  // continues a section that is not being followed
    }
    while (pos < kPacket) {
      if (bytes_.empty() && p[pos] == 0xFF) return;  // stuffing
      const bool complete = take(p, pos, kPacket);
      if (!complete) return;
      bytes_.clear();
    }
  }

  // Appends bytes [pos, end) of the packet to the section until it is complete; true when it
  // completed (pos is then just after it).
  bool take(uint8_t* p, size_t& pos, size_t end) {
    while (pos < end) {
      bytes_.push_back(p + pos++);
      if (bytes_.size() == 3)
        total_ = 3 + ((static_cast<size_t>(*bytes_[1] & 0x0F) << 8) | *bytes_[2]);
      if (bytes_.size() >= 3 && bytes_.size() == total_) {
        finish();
        return true;
      }
    }
    return false;
  }

  void finish() {
    const uint8_t table_id = *bytes_[0];
    const bool syntax = (*bytes_[1] & 0x80) != 0;
    if (!ends_with_crc(table_id, syntax) || total_ < 3 + 4) return;
    const uint32_t crc = crc32_mpeg(bytes_.data(), total_ - 4);
    for (size_t i = 0; i < 4; ++i)
      *bytes_[total_ - 4 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  }

  std::vector<uint8_t*> bytes_;  // where each byte of the section in progress lies
  size_t total_ = 0;
};

}  // namespace zdfuzz
