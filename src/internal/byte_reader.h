// The bounded big-endian reader: the only way decoders look at untrusted bytes.
//
// A view of (data, size, position). A read past the end returns 0, does not move and sets a
// sticky failed() flag, so a decoder reads a whole record and tests once. sub(n) hands out the
// next n bytes (cut at the end) as a child view and moves past them: a loop of declared
// length n, as the stream announces it, can never reach outside its parent.
#pragma once

#include <zederi9/psi.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zd {

class Reader {
 public:
  constexpr Reader() noexcept = default;
  constexpr Reader(const uint8_t* data, size_t size) noexcept
      : data_(data), size_(data ? size : 0) {}
  // The bytes [begin, end); empty when end is not after begin.
  static Reader between(const uint8_t* begin, const uint8_t* end) noexcept {
    if (begin == nullptr || end == nullptr || end <= begin) return Reader(begin, 0);
    return Reader(begin, static_cast<size_t>(end - begin));
  }

  size_t size() const noexcept { return size_; }
  size_t position() const noexcept { return pos_; }
  size_t remaining() const noexcept { return size_ - pos_; }
  bool has(size_t n) const noexcept { return remaining() >= n; }
  bool empty() const noexcept { return pos_ >= size_; }
  bool failed() const noexcept { return failed_; }
  // Where the next byte would be read: for records that keep a pointer into the bytes.
  const uint8_t* here() const noexcept { return data_ + pos_; }

  uint8_t u8() noexcept { return static_cast<uint8_t>(take(1)); }
  uint16_t u16() noexcept { return static_cast<uint16_t>(take(2)); }
  uint32_t u24() noexcept { return static_cast<uint32_t>(take(3)); }
  uint32_t u32() noexcept { return static_cast<uint32_t>(take(4)); }
  uint64_t u40() noexcept { return take(5); }
  uint64_t u48() noexcept { return take(6); }

  // The byte at offset from the position without moving; 0 (and failed) when beyond the end.
  uint8_t peek(size_t offset = 0) noexcept {
    if (offset >= remaining()) {
      failed_ = true;
      return 0;
    }
    return data_[pos_ + offset];
  }

  // The next n bytes as a pointer, and moves past them; null (and failed) when fewer remain.
  const uint8_t* bytes(size_t n) noexcept {
    if (!has(n)) {
      failed_ = true;
      return nullptr;
    }
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  // Copies the next n bytes to dst; copies nothing (and fails) when fewer remain.
  bool copy(void* dst, size_t n) noexcept {
    const uint8_t* p = bytes(n);
    if (p == nullptr) return false;
    if (n != 0) std::memcpy(dst, p, n);
    return true;
  }
  bool skip(size_t n) noexcept { return bytes(n) != nullptr; }
  // Moves to the end: what remains is not read.
  void skip_rest() noexcept { pos_ = size_; }
  // Moves to the next byte equal to `value`, which stays unread; false (and at the end) when no
  // byte left is.
  bool skip_to(uint8_t value) noexcept {
    const void* at = empty() ? nullptr : std::memchr(data_ + pos_, value, remaining());
    if (at == nullptr) {
      pos_ = size_;
      return false;
    }
    pos_ = static_cast<size_t>(static_cast<const uint8_t*>(at) - data_);
    return true;
  }

  // A child view of min(n, remaining) bytes; the parent moves past them.
  Reader sub(size_t n) noexcept {
    size_t k = n < remaining() ? n : remaining();
    Reader child(data_ + pos_, k);
    pos_ += k;
    return child;
  }
  // A child view of exactly n bytes, or an empty failed one (parent failed, unmoved).
  Reader sub_exact(size_t n) noexcept {
    if (!has(n)) {
      failed_ = true;
      Reader none;
      none.failed_ = true;
      return none;
    }
    return sub(n);
  }

  // Recurring fields: a 13-bit PID and a 12-bit length behind reserved bits.
  uint16_t pid13() noexcept { return static_cast<uint16_t>(u16() & 0x1FFF); }
  uint16_t len12() noexcept { return static_cast<uint16_t>(u16() & 0x0FFF); }
  uint16_t len10() noexcept { return static_cast<uint16_t>(u16() & 0x03FF); }

 private:
  uint64_t take(size_t n) noexcept {
    if (!has(n)) {
      failed_ = true;
      return 0;
    }
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | data_[pos_ + i];
    pos_ += n;
    return v;
  }

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool failed_ = false;
};

// The payload of a section, from p_payload_start to p_payload_end: every field a table decoder
// reads lies within it (the CRC_32 is outside).
inline Reader payload_of(const sectab_psi_section_t& s) noexcept {
  return Reader::between(s.p_payload_start, s.p_payload_end);
}

// Bit n (0 = least significant) of a byte, as a bool.
constexpr bool bit(uint32_t v, unsigned n) noexcept { return ((v >> n) & 1u) != 0; }
// Bits hi..lo of v, right-aligned.
constexpr uint32_t bits(uint32_t v, unsigned hi, unsigned lo) noexcept {
  return (v >> lo) & ((1u << (hi - lo + 1)) - 1u);
}

}  // namespace zd
