#include "text.h"

#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace zddump {

namespace {

const char* const kReplacement = "\xEF\xBF\xBD";

void append_utf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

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

// Opening a conversion costs far more than converting one name: each character table's
// conversion is opened once per thread and kept (a failed opening too).
class Converters {
 public:
  Converters() = default;
  Converters(const Converters&) = delete;
  Converters& operator=(const Converters&) = delete;
  ~Converters() {
    for (auto& [name, cd] : open_)
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }
  // The conversion from `charset` to UTF-8 in its initial state, or (iconv_t)-1.
  iconv_t get(const char* charset) {
    for (auto& [name, cd] : open_) {
      if (name != charset) continue;
      if (cd != reinterpret_cast<iconv_t>(-1)) iconv(cd, nullptr, nullptr, nullptr, nullptr);
      return cd;
    }
    open_.emplace_back(charset, iconv_open("UTF-8", charset));
    return open_.back().second;
  }

 private:
  std::vector<std::pair<std::string, iconv_t>> open_;
};

// Converts with iconv; an unconvertible byte becomes U+FFFD and conversion goes on after it.
std::string convert(const char* charset, const uint8_t* data, size_t size) {
  // iconv takes UTF-8 input as it stands, code points above U+10FFFF and five-byte forms
  // included: check it here instead.
  if (std::strcmp(charset, "UTF-8") == 0) return valid_utf8(data, size);
  thread_local Converters converters;
  iconv_t cd = converters.get(charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::string out;
    for (size_t i = 0; i < size; ++i)
      if (data[i] < 0x80)
        out += static_cast<char>(data[i]);
      else
        out += kReplacement;
    return out;
  }
  std::string out;
  std::vector<char> chunk(size * 4 + 16);
  char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(data));
  size_t in_left = size;
  while (in_left > 0) {
    char* o = chunk.data();
    size_t o_left = chunk.size();
    size_t r = iconv(cd, &in, &in_left, &o, &o_left);
    out.append(chunk.data(), static_cast<size_t>(o - chunk.data()));
    if (r == static_cast<size_t>(-1)) {
      // An invalid or incomplete sequence: replace one byte and go on.
      out += kReplacement;
      ++in;
      --in_left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

struct Selection {
  const char* charset;  // for iconv
  std::string name;     // for people
  size_t skip;          // selector bytes
  bool two_byte;        // control codes are 0xE080-0xE09F
};

Selection select(const uint8_t* data, size_t size) {
  if (size == 0 || data[0] >= 0x20) return {"ISO_6937", "ISO 6937", 0, false};
  static const char* const k8859[] = {"ISO-8859-5",  "ISO-8859-6",  "ISO-8859-7",  "ISO-8859-8",
                                      "ISO-8859-9",  "ISO-8859-10", "ISO-8859-11", "ISO-8859-12",
                                      "ISO-8859-13", "ISO-8859-14", "ISO-8859-15"};
  uint8_t b = data[0];
  if (b >= 0x01 && b <= 0x0B)
    return {k8859[b - 1], std::string(k8859[b - 1]).replace(3, 1, " "), 1, false};
  if (b == 0x10 && size >= 3) {
    // The iconv name is built by the caller from the same byte.
    return {nullptr, "ISO 8859-" + std::to_string(data[2]), 3, false};
  }
  switch (b) {
    case 0x11:
      return {"UCS-2BE", "UCS-2", 1, true};
    case 0x12:
      return {"EUC-KR", "KS X 1001", 1, true};
    case 0x13:
      return {"GB2312", "GB 2312", 1, true};
    case 0x14:
      return {"BIG5", "Big5", 1, true};
    case 0x15:
      return {"UTF-8", "UTF-8", 1, false};
    default:
      return {"ISO_6937", "reserved selector", 1, false};
  }
}

}  // namespace

std::string dvb_charset_name(const uint8_t* data, size_t size) { return select(data, size).name; }

std::string dvb_text(const uint8_t* data, size_t size) {
  Selection sel = select(data, size);
  std::string charset = sel.charset ? sel.charset : "";
  if (sel.charset == nullptr) {
    int part = size >= 3 ? data[2] : 1;
    charset = "ISO-8859-" + std::to_string(part);
  }
  size_t skip = sel.skip < size ? sel.skip : size;
  // Strip the control codes before converting: emphasis on/off go, CR/LF becomes '\n'.
  std::vector<uint8_t> clean;
  std::string out;
  auto flush = [&] {
    if (!clean.empty()) out += convert(charset.c_str(), clean.data(), clean.size());
    clean.clear();
  };
  if (sel.two_byte) {
    for (size_t i = skip; i + 1 < size; i += 2) {
      if (data[i] == 0xE0 && data[i + 1] >= 0x80 && data[i + 1] <= 0x9F) {
        if (data[i + 1] == 0x8A) {
          flush();
          out += '\n';
        }
        continue;
      }
      clean.push_back(data[i]);
      clean.push_back(data[i + 1]);
    }
  } else {
    for (size_t i = skip; i < size; ++i) {
      uint8_t c = data[i];
      if (c >= 0x80 && c <= 0x9F && charset != "UTF-8") {
        if (c == 0x8A) {
          flush();
          out += '\n';
        }
        continue;
      }
      clean.push_back(c);
    }
  }
  flush();
  return out;
}

bool atsc_segment_text(uint8_t compression_type, uint8_t mode, const uint8_t* data, size_t size,
                       std::string& out) {
  out.clear();
  if (compression_type != 0) return false;
  if (mode == 0x3F) {
    out = convert("UTF-16BE", data, size);
    return true;
  }
  // The mode selects the upper byte of a Unicode code point; each byte is the lower one.
  bool unicode_page = mode <= 0x06 || (mode >= 0x09 && mode <= 0x10) ||
                      (mode >= 0x20 && mode <= 0x27) || (mode >= 0x30 && mode <= 0x33);
  if (!unicode_page) return false;
  for (size_t i = 0; i < size; ++i) {
    uint32_t cp = (static_cast<uint32_t>(mode) << 8) | data[i];
    if (cp == 0) continue;
    append_utf8(out, cp);
  }
  return true;
}

std::string hex_string(const uint8_t* data, size_t size) {
  static const char* const digits = "0123456789abcdef";
  std::string s;
  s.reserve(size * 2);
  for (size_t i = 0; i < size; ++i) {
    s += digits[data[i] >> 4];
    s += digits[data[i] & 0x0F];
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
