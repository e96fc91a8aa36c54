// The bounded writer, and the section writer built on it: the only way generators touch an
// output buffer.
//
// A write past capacity is refused, sets a sticky error and raises an internal assertion
// report: it means a fit rule is wrong. Values are not masked: each byte is what the layout
// computes, and a caller's value wider than its field spills into its neighbours exactly as the
// layout's shifts and ORs make it.
#pragma once

#include <zederi9/psi.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "internal/byte_reader.h"
#include "internal/c_alloc.h"

namespace zd {

// Raises the report for a refused write (defined with the other reports).
void report_overrun(const char* where, size_t position, size_t count, size_t capacity) noexcept;

class Writer {
 public:
  Writer(uint8_t* buffer, size_t capacity, size_t position = 0) noexcept
      : buf_(buffer), cap_(buffer ? capacity : 0), pos_(position <= cap_ ? position : cap_) {}

  size_t position() const noexcept { return pos_; }
  size_t capacity() const noexcept { return cap_; }
  size_t room() const noexcept { return cap_ - pos_; }
  bool failed() const noexcept { return failed_; }
  uint8_t* here() const noexcept { return buf_ + pos_; }

  bool put8(uint32_t v) noexcept { return put_be(v, 1); }
  bool put16(uint32_t v) noexcept { return put_be(v, 2); }
  bool put24(uint32_t v) noexcept { return put_be(v, 3); }
  bool put32(uint32_t v) noexcept { return put_be(v, 4); }
  bool put40(uint64_t v) noexcept { return put_be(v, 5); }
  bool put_bytes(const void* src, size_t n) noexcept {
    if (!fits(n)) return false;
    if (n != 0 && src != nullptr) std::memcpy(buf_ + pos_, src, n);
    pos_ += n;
    return true;
  }
  bool fill(uint8_t byte, size_t n) noexcept {
    if (!fits(n)) return false;
    if (n != 0) std::memset(buf_ + pos_, byte, n);
    pos_ += n;
    return true;
  }
  // Keeps n bytes for a field written later with patch(); returns their offset.
  size_t reserve(size_t n) noexcept {
    size_t at = pos_;
    fill(0, n);
    return at;
  }
  // Writes an n-byte big-endian value at an offset already written or reserved.
  bool patch(size_t offset, uint64_t v, size_t n) noexcept {
    if (offset > pos_ || n > pos_ - offset) {
      refuse(offset, n);
      return false;
    }
    for (size_t i = 0; i < n; ++i) buf_[offset + i] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
    return true;
  }

 private:
  bool fits(size_t n) noexcept {
    if (failed_) return false;
    if (n > room()) {
      refuse(pos_, n);
      return false;
    }
    return true;
  }
  void refuse(size_t at, size_t n) noexcept {
    failed_ = true;
    report_overrun("writer", at, n, cap_);
  }
  bool put_be(uint64_t v, size_t n) noexcept {
    if (!fits(n)) return false;
    for (size_t i = 0; i < n; ++i) buf_[pos_ + i] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
    pos_ += n;
    return true;
  }

  uint8_t* buf_;
  size_t cap_;
  size_t pos_;
  bool failed_ = false;
};

// Whether a section with this table_id and syntax indicator carries a CRC_32: never for
// 0x70 to 0x72 and 0x7E (TDT, RST, ST, DIT), otherwise in the long form and for the TOT.
constexpr bool section_has_crc(uint8_t table_id, bool syntax_indicator) noexcept {
  if (table_id == 0x70 || table_id == 0x71 || table_id == 0x72 || table_id == 0x7E) return false;
  return syntax_indicator || table_id == 0x73;
}

// Writes the payload of a section under generation at p_payload_end. It keeps the section's
// invariant in one place: every byte written advances p_payload_end and i_length together, so
// section_length always counts every byte after it (the CRC_32's four are counted when the
// section is opened). Capacity is the section buffer size; the CRC_32's room is kept free.
class SectionWriter {
 public:
  SectionWriter(sectab_psi_section_t* section, size_t buffer_size) noexcept
      : s_(section),
        w_(section->p_data,
           buffer_size -
               (section_has_crc(section->i_table_id, section->b_syntax_indicator) ? 4 : 0),
           static_cast<size_t>(section->p_payload_end - section->p_data)) {}

  // Bytes of the section written so far, counted from table_id.
  size_t used() const noexcept { return w_.position(); }
  size_t room() const noexcept { return w_.room(); }
  bool failed() const noexcept { return w_.failed(); }

  bool put8(uint32_t v) noexcept { return sync(w_.put8(v)); }
  bool put16(uint32_t v) noexcept { return sync(w_.put16(v)); }
  bool put24(uint32_t v) noexcept { return sync(w_.put24(v)); }
  bool put32(uint32_t v) noexcept { return sync(w_.put32(v)); }
  bool put40(uint64_t v) noexcept { return sync(w_.put40(v)); }
  bool put_bytes(const void* src, size_t n) noexcept { return sync(w_.put_bytes(src, n)); }
  bool fill(uint8_t byte, size_t n) noexcept { return sync(w_.fill(byte, n)); }
  size_t reserve(size_t n) noexcept {
    size_t at = w_.reserve(n);
    sync(true);
    return at;
  }
  bool patch(size_t offset, uint64_t v, size_t n) noexcept { return w_.patch(offset, v, n); }
  // The same at an offset counted from the payload's first byte.
  bool patch_payload(size_t offset, uint64_t v, size_t n) noexcept {
    return w_.patch(static_cast<size_t>(s_->p_payload_start - s_->p_data) + offset, v, n);
  }

 private:
  bool sync(bool ok) noexcept {
    uint8_t* end = s_->p_data + w_.position();
    s_->i_length = static_cast<uint16_t>(s_->i_length + (end - s_->p_payload_end));
    s_->p_payload_end = end;
    return ok;
  }

  sectab_psi_section_t* s_;
  Writer w_;
};

// A 2-byte field that ends in a 12-bit length, reserved where a loop starts and filled in when
// the loop is closed: `high` gives the four bits before the length (reserved bits set to 1, or
// the flags a field carries beside it), and the length counts the bytes written after the field.
// A field belongs to the section it was reserved in: it is closed before the next one opens.
class LengthField {
 public:
  LengthField() noexcept = default;
  explicit LengthField(SectionWriter& out) noexcept : at_(out.reserve(2)) {}
  bool close(SectionWriter& out, uint32_t high = 0xF000u) const noexcept {
    return out.patch(at_, high | ((out.used() - (at_ + 2)) & 0x0FFFu), 2);
  }

 private:
  size_t at_ = 0;
};

// Copies the bytes of a section under reassembly into its buffer at p_payload_end: a writer view
// of the buffer's remaining capacity. It keeps the reassembler's bookkeeping in one place: every
// byte copied advances p_payload_end and lowers the count of bytes the section still needs,
// together. A copy past the buffer (a count that a length check let through too large) is
// refused and reported like any write past a Writer's capacity. It runs for every packet, so it
// holds only what the copy needs.
class ReassemblyWriter {
 public:
  ReassemblyWriter(sectab_psi_section_t* section, size_t buffer_size, int& need) noexcept
      : s_(section), buffer_size_(buffer_size), need_(need) {}

  // The bytes the buffer still has room for.
  size_t room() const noexcept {
    return buffer_size_ - static_cast<size_t>(s_->p_payload_end - s_->p_data);
  }

  // Copies as many of the bytes still needed as `from` holds, moving it past them; true when
  // the section needs no more. A refused copy moves and counts nothing.
  bool take(Reader& from) noexcept {
    const size_t need = static_cast<size_t>(need_);
    const size_t n = need < from.remaining() ? need : from.remaining();
    uint8_t* const at = s_->p_payload_end;
    if (n > room()) {
      report_overrun("reassembly writer", static_cast<size_t>(at - s_->p_data), n, buffer_size_);
      return false;
    }
    const uint8_t* const src = from.bytes(n);
    // The bookkeeping before the copy, which the compiler must assume may change it.
    s_->p_payload_end = at + n;
    need_ = static_cast<int>(need - n);
    // Bounded by a packet's size, the copy would be inlined as a slow string instruction.
    if (n != 0) copy_bytes(at, src, n);
    return n == need;
  }

 private:
  sectab_psi_section_t* s_;
  size_t buffer_size_;
  int& need_;
};

}  // namespace zd
