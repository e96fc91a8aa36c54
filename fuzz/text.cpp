// Fuzz target: the text converters on arbitrary bytes. Byte 0 chooses: bit 0 keeps emphasis,
// bit 1 converts with a context (iconv conversions kept), bit 2 reads the rest as an ATSC
// multiple_string_structure instead of a DVB string, bits 3-7 cut the output buffer. The text
// must be valid UTF-8 of the size announced, the same with or without a buffer, and a cut buffer
// must hold a prefix of it, of whole characters, with nothing written past its end.
#include <zederi9/text.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"

namespace {

using zdfuzz::require;

constexpr char kGuard = '\x5A';

void check_dvb(const uint8_t* data, size_t size, uint8_t choice) {
  const unsigned flags = (choice & 1) ? SECTAB_TEXT_KEEP_EMPHASIS : 0;
  sectab_text_context_t* context = (choice & 2) ? sectab_text_context_new() : nullptr;
  const size_t needed = sectab_text_dvb_to_utf8(context, data, size, flags, nullptr, 0, nullptr);
  std::vector<char> full(needed + 1, kGuard);
  sectab_text_result_t result;
  require(sectab_text_dvb_to_utf8(context, data, size, flags, full.data(), full.size(), &result) ==
              needed,
          "a DVB string needs another size with a buffer");
  require(full[needed] == '\0', "a whole DVB string does not end with its NUL");
  const std::string_view text(full.data(), needed);
  require(zdfuzz::utf8_ok(text, false), "a DVB string converts to invalid UTF-8");
  require(result.psz_charset != nullptr, "a DVB string has no charset name");
  require(result.i_replacements <= size, "more replacements than bytes");
  const size_t capacity = needed * (choice >> 3) / 31;
  std::vector<char> cut(capacity + 8, kGuard);
  sectab_text_dvb_to_utf8(context, data, size, flags, cut.data(), capacity, nullptr);
  for (size_t k = capacity; k < cut.size(); ++k)
    require(cut[k] == kGuard, "a DVB string written past the buffer");
  if (capacity > 0) {
    const size_t kept = strnlen(cut.data(), capacity);
    // The text may hold NULs of its own: compare up to the first one of either.
    const std::string_view prefix(cut.data(), kept);
    require(text.substr(0, kept) == prefix, "a cut DVB string is not a prefix of the whole");
    require(zdfuzz::utf8_ok(prefix, false), "a cut DVB string ends inside a character");
  }
  sectab_text_context_delete(context);
}

void check_atsc(const uint8_t* data, size_t size) {
  sectab_atsc_text_t* text = sectab_atsc_text_decode(data, size);
  require(text != nullptr, "a multiple string is not decoded");
  require(text->i_strings_count <= text->i_number_strings, "more strings than declared");
  for (size_t k = 0; k < text->i_strings_count; ++k) {
    const sectab_atsc_text_string_t& s = text->p_strings[k];
    require(s.i_segments_count <= s.i_number_segments, "more segments than declared");
    if (s.psz_text != nullptr)
      require(zdfuzz::utf8_ok(std::string_view(s.psz_text), false),
              "a multiple string converts to invalid UTF-8");
    for (size_t g = 0; g < s.i_segments_count; ++g) {
      const sectab_atsc_text_segment_t& seg = s.p_segments[g];
      require(seg.psz_text != nullptr, "a segment has no text");
      require(seg.i_status == SECTAB_TEXT_OK || seg.psz_text[0] == '\0',
              "a segment not converted has text");
    }
  }
  sectab_atsc_text_delete(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  if (choice & 4)
    check_atsc(data + 1, size - 1);
  else
    check_dvb(data + 1, size - 1, choice);
  return 0;
}
