#include "text.h"

#include <zederi9/text.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace zddump {

namespace {

const char* const kReplacement = "\xEF\xBF\xBD";

// The length of the well-formed UTF-8 sequence at s (RFC 3629: no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when there is none.
size_t utf8_sequence(const uint8_t* s, size_t n) {
  const uint8_t c = s[0];
  if (c < 0x80) return 1;
  const size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (len == 0 || len > n) return 0;
  uint32_t cp = c & (0x7F >> len);
  for (size_t k = 1; k < len; ++k) {
    if ((s[k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (s[k] & 0x3F);
  }
  static const uint32_t min_for[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool ok = cp >= min_for[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  return ok ? len : 0;
}

// The library's conversion contexts keep the iconv conversions of the East Asian tables open;
// each thread has its own.
class Context {
 public:
  Context() : context_(sectab_text_context_new()) {}
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  ~Context() { sectab_text_context_delete(context_); }
  sectab_text_context_t* get() const { return context_; }

 private:
  sectab_text_context_t* context_;
};

// Converts with one of the library's functions: into a buffer on the stack that holds any
// text of a descriptor, and, should a text need more, again into one of its size.
template <class Convert>
std::string converted(const Convert& convert) {
  char local[1024];
  const size_t size = convert(local, sizeof local);
  if (size < sizeof local) return std::string(local, size);
  std::vector<char> buffer(size + 1);
  convert(buffer.data(), buffer.size());
  return std::string(buffer.data(), size);
}

}  // namespace

DvbText dvb_string(const uint8_t* data, size_t size) {
  thread_local Context context;
  DvbText text;
  sectab_text_result_t result{};
  const auto convert = [&](unsigned flags) {
    return converted([&](char* out, size_t capacity) {
      return sectab_text_dvb_to_utf8(context.get(), data, size, flags, out, capacity, &result);
    });
  };
  text.text = convert(0);
  text.charset = result.psz_charset;
  if (result.i_emphasis_codes > 0) text.emphasised = convert(SECTAB_TEXT_KEEP_EMPHASIS);
  return text;
}

std::string dvb_text(const uint8_t* data, size_t size) { return dvb_string(data, size).text; }

std::string dvb_charset_name(const uint8_t* data, size_t size) {
  return dvb_string(data, size).charset;
}

bool atsc_segment_text(uint8_t compression_type, uint8_t mode, const uint8_t* data, size_t size,
                       std::string& out) {
  sectab_text_status_t status = SECTAB_TEXT_OK;
  out = converted([&](char* buffer, size_t capacity) {
    return sectab_atsc_segment_to_utf8(compression_type, mode, data, size, buffer, capacity,
                                       &status);
  });
  return status == SECTAB_TEXT_OK;
}

std::string hex_string(const uint8_t* data, size_t size) {
  static const char* const digits = "0123456789abcdef";
  std::string s(size * 2, '\0');
  char* out = s.data();
  for (size_t i = 0; i < size; ++i) {
    out[2 * i] = digits[data[i] >> 4];
    out[2 * i + 1] = digits[data[i] & 0x0F];
  }
  return s;
}

std::string json_escape(const std::string& in) {
  // Once the text is valid UTF-8, only ASCII needs escaping: every byte of a longer sequence
  // is 0x80 or above.
  const std::string text = valid_utf8(reinterpret_cast<const uint8_t*>(in.data()), in.size());
  std::string out;
  out.reserve(text.size() + 8);
  for (const char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::string terminal_text(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const auto u = static_cast<unsigned char>(s[i]);
    const auto next = [&](size_t k) {
      return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u;
    };
    // U+0080-U+009F: C2 80 to C2 9F; U+E086 and U+E087: EE 82 86 and EE 82 87.
    const bool c1 = u == 0xC2 && next(1) >= 0x80 && next(1) <= 0x9F;
    const bool emphasis = u == 0xEE && next(1) == 0x82 && (next(2) == 0x86 || next(2) == 0x87);
    if (u == '\t') {
      out += ' ';
    } else if (emphasis) {
      out += '*';
      i += 2;
    } else if ((u < 0x20 && u != '\n') || u == 0x7F || c1) {
      out += kReplacement;
      if (c1) ++i;  // the second byte of its UTF-8 form
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string valid_utf8(const uint8_t* data, size_t size) {
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i < size;) {
    const size_t len = utf8_sequence(data + i, size - i);
    if (len != 0) {
      out.append(reinterpret_cast<const char*>(data + i), len);
      i += len;
    } else {
      out += kReplacement;
      ++i;
    }
  }
  return out;
}

}  // namespace zddump
