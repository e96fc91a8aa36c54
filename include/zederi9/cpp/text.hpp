// zederi9 C++ layer: broadcast text as std::string of UTF-8, through the C functions of
// zederi9/text.h (which say how each table converts).
#ifndef ZEDERI9_CPP_TEXT_HPP
#define ZEDERI9_CPP_TEXT_HPP

#include <zederi9/text.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "owners.hpp"

namespace zederi9 {

namespace detail {
// Calls convert(buffer, capacity) once for the size and once to fill the string.
template <class Convert>
std::string converted_text(const Convert& convert) {
  std::string out(convert(nullptr, std::size_t{0}), '\0');
  if (!out.empty()) {
    std::vector<char> buffer(out.size() + 1);
    convert(buffer.data(), buffer.size());
    out.assign(buffer.data(), out.size());
  }
  return out;
}
}  // namespace detail

// A DVB string (its selector bytes included) as UTF-8; *result, when given, tells the table and
// the status. context may be null (see zederi9/text.h).
inline std::string dvb_text(bytes text, unsigned flags = 0, sectab_text_result_t* result = nullptr,
                            sectab_text_context_t* context = nullptr) {
  return detail::converted_text([&](char* out, std::size_t capacity) {
    return sectab_text_dvb_to_utf8(context, text.data(), text.size(), flags, out, capacity, result);
  });
}

// One ATSC segment as UTF-8; *status, when given, tells whether it converted.
inline std::string atsc_segment_text(std::uint8_t compression_type, std::uint8_t mode,
                                     bytes segment, sectab_text_status_t* status = nullptr) {
  return detail::converted_text([&](char* out, std::size_t capacity) {
    return sectab_atsc_segment_to_utf8(compression_type, mode, segment.data(), segment.size(), out,
                                       capacity, status);
  });
}

// One string of an ATSC multiple_string_structure: its language and its converted segments.
struct atsc_string {
  std::string language;    // the ISO 639 code as on the wire ("" when the structure ended first)
  std::string text;        // the converted segments joined
  unsigned not_converted;  // segments left out (compressed, or a mode that is not text)
  bool truncated;          // the structure ended inside this string
};

// The strings of an ATSC multiple_string_structure; empty when memory is short.
inline std::vector<atsc_string> atsc_text(bytes structure) {
  std::vector<atsc_string> strings;
  sectab_atsc_text_t* decoded = sectab_atsc_text_decode(structure.data(), structure.size());
  if (decoded == nullptr) return strings;
  for (std::size_t k = 0; k < decoded->i_strings_count; ++k) {
    const sectab_atsc_text_string_t& s = decoded->p_strings[k];
    atsc_string entry{std::string(), s.psz_text != nullptr ? s.psz_text : "", s.i_not_converted,
                      s.b_truncated != 0};
    if (s.b_language) entry.language.assign(reinterpret_cast<const char*>(s.i_iso_639_code), 3);
    strings.push_back(std::move(entry));
  }
  sectab_atsc_text_delete(decoded);
  return strings;
}

}  // namespace zederi9

#endif
