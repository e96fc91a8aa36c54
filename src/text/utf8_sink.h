// The writer of converted text: UTF-8 into a caller's buffer, whole characters only, never past
// its end, counting the size the whole text needs; and the reading of one UTF-8 character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "internal/byte_reader.h"

namespace zd::text {

constexpr uint32_t kReplacement = 0xFFFD;

class Utf8Sink {
 public:
  Utf8Sink(char* out, size_t capacity) noexcept : out_(out), capacity_(out ? capacity : 0) {}

  // Writes the code point; one that UTF-8 cannot carry (a surrogate, above U+10FFFF) becomes
  // U+FFFD.
  void put(uint32_t cp) noexcept {
    if (cp < 0x80 && !full_ && written_ + 1 < capacity_) {
      out_[written_++] = static_cast<char>(cp);
      ++needed_;
      return;
    }
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    char bytes[4];
    size_t n = 0;
    if (cp < 0x80) {
      bytes[n++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
      bytes[n++] = static_cast<char>(0xC0 | (cp >> 6));
      bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      bytes[n++] = static_cast<char>(0xE0 | (cp >> 12));
      bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      bytes[n++] = static_cast<char>(0xF0 | (cp >> 18));
      bytes[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      bytes[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
    needed_ += n;
    // Room is kept for the NUL; once a character is left out, every later one is too.
    if (!full_ && written_ + n < capacity_) {
      for (size_t k = 0; k < n; ++k) out_[written_ + k] = bytes[k];
      written_ += n;
    } else {
      full_ = true;
    }
  }

  // Writes n bytes below 0x80, each a character of its own.
  void put_ascii(const uint8_t* ascii, size_t n) noexcept {
    needed_ += n;
    if (full_) return;
    const size_t room = capacity_ > written_ ? capacity_ - written_ - 1 : 0;
    const size_t k = n < room ? n : room;
    if (k > 0) std::memcpy(out_ + written_, ascii, k);
    written_ += k;
    full_ = k < n;
  }

  // Whatever the reader holds before its first byte at or above 0x80, as ASCII characters.
  void put_ascii_run(Reader& in) noexcept {
    const size_t n = in.run_below(0x80);
    if (n > 0) put_ascii(in.bytes(n), n);
  }

  void replacement() noexcept {
    ++replacements_;
    put(kReplacement);
  }

  // Ends the text with its NUL; returns the size the whole text needs, without the NUL.
  size_t finish() noexcept {
    if (capacity_ > 0) out_[written_] = '\0';
    return needed_;
  }

  size_t replacements() const noexcept { return replacements_; }

 private:
  char* out_;
  size_t capacity_;
  size_t needed_ = 0;
  size_t written_ = 0;
  size_t replacements_ = 0;
  bool full_ = false;
};

// Reads one well-formed UTF-8 character (RFC 3629: no overlong form, no surrogate, nothing above
// U+10FFFF) and moves past it. Returns false, moving past one byte only, when the bytes there
// do not begin one (a truncated character included).
inline bool read_utf8(Reader& in, uint32_t& cp) noexcept {
  const uint8_t c = in.u8();
  if (c < 0x80) {
    cp = c;
    return true;
  }
  const size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || !in.has(len - 1)) return false;
  uint32_t value = c & (0x7Fu >> len);
  for (size_t k = 0; k + 1 < len; ++k) {
    const uint8_t next = in.peek(k);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3Fu);
  }
  static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kMinimum[len] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return false;
  in.skip(len - 1);
  cp = value;
  return true;
}

// Reads one UTF-16 big-endian character, joining a surrogate pair. Returns false for a lone
// surrogate or a last odd byte (moving past the unit or the byte).
inline bool read_utf16(Reader& in, uint32_t& cp) noexcept {
  if (!in.has(2)) {
    in.skip_rest();
    return false;
  }
  const uint32_t unit = in.u16();
  if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
  if (unit < 0xD800 || unit > 0xDBFF) {
    cp = unit;
    return true;
  }
  if (!in.has(2)) return false;
  const uint32_t low = in.peek(0) * 256u + in.peek(1);
  if (low < 0xDC00 || low > 0xDFFF) return false;
  in.skip(2);
  cp = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  return true;
}

}  // namespace zd::text
