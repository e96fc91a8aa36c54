// ATSC multiple_string_structure as UTF-8 (ATSC A/65 6.10): strings with their ISO 639 language,
// segments with their compression_type and mode.
#include <zederi9/text.h>

#include <cstdlib>
#include <cstring>

#include "internal/c_alloc.h"
#include "text/utf8_sink.h"

namespace {

using zd::Reader;
using zd::text::Utf8Sink;

constexpr uint8_t kModeUtf16 = 0x3F;

// The modes whose bytes are the low byte of a code point, the mode its high byte.
constexpr bool is_unicode_page(uint8_t mode) {
  return mode <= 0x06 || (mode >= 0x09 && mode <= 0x10) || (mode >= 0x20 && mode <= 0x27) ||
         (mode >= 0x30 && mode <= 0x33);
}

// The reader is a copy, so the caller's position does not move. A status other than SECTAB_TEXT_OK
// is returned before anything reaches the sink; malformed UTF-16 still counts as OK and shows up
// as U+FFFD.
sectab_text_status_t convert_segment(uint8_t compression, uint8_t mode, Reader in, Utf8Sink& sink) {
  if (compression == 1 || compression == 2) return SECTAB_TEXT_COMPRESSED;
  if (compression != 0) return SECTAB_TEXT_NOT_CONVERTIBLE;
  if (mode == kModeUtf16) {
    // read_utf16 moves on by at least one byte even when it fails, which is what ends this loop on
    // a lone surrogate or an odd last byte.
    while (!in.empty()) {
      uint32_t cp = 0;
      if (!zd::text::read_utf16(in, cp))
        sink.replacement();
      else if (cp != 0)  // zero units pad fixed-size fields
        sink.put(cp);
    }
    return SECTAB_TEXT_OK;
  }
  if (!is_unicode_page(mode)) return SECTAB_TEXT_NOT_CONVERTIBLE;
  while (!in.empty()) {
    // For example, mode 0x04 with byte 0x10 gives 0x0410, a Cyrillic letter that the sink writes
    // as two bytes.
    const uint32_t cp = (static_cast<uint32_t>(mode) << 8) | in.u8();
    // Dropping zeros also keeps NULs out of the text, on which the strlen calls in joined_text
    // depend.
    if (cp != 0) sink.put(cp);
  }
  return SECTAB_TEXT_OK;
}

// The segment's text in a new NUL-terminated buffer; null when memory is short.
char* segment_text(const sectab_atsc_text_segment_t& s) {
  // An unconverted segment gets an allocated empty string, not null, so that null means only a
  // failed allocation and joined_text can measure every segment.
  if (s.i_status != SECTAB_TEXT_OK) return static_cast<char*>(calloc(1, 1));
  // The first pass has no buffer and only measures; the second writes the same text, with one byte
  // more for the NUL.
  const size_t size = sectab_atsc_segment_to_utf8(s.i_compression_type, s.i_mode, s.i_bytes,
                                                  s.i_number_bytes, nullptr, 0, nullptr);
  char* text = static_cast<char*>(malloc(size + 1));
  if (text != nullptr)
    sectab_atsc_segment_to_utf8(s.i_compression_type, s.i_mode, s.i_bytes, s.i_number_bytes, text,
                                size + 1, nullptr);
  return text;
}

// The converted segments of a string joined; null when memory is short.
char* joined_text(const sectab_atsc_text_string_t& s) {
  size_t size = 0;
  for (size_t g = 0; g < s.i_segments_count; ++g) size += strlen(s.p_segments[g].psz_text);
  char* text = static_cast<char*>(malloc(size + 1));
  if (text == nullptr) return nullptr;
  size_t at = 0;
  for (size_t g = 0; g < s.i_segments_count; ++g) {
    const size_t n = strlen(s.p_segments[g].psz_text);
    memcpy(text + at, s.p_segments[g].psz_text, n);
    at += n;
  }
  text[at] = '\0';
  return text;
}

// Decodes one string; false when memory is short.
bool decode_string(Reader& in, sectab_atsc_text_string_t& s) {
  // Three language bytes and the segment count are the least a string can have. One cut off here
  // keeps b_language 0 and a null psz_text, yet is no memory failure.
  if (!in.has(4)) {
    s.b_truncated = 1;
    in.skip_rest();
    return true;
  }
  in.copy(s.i_iso_639_code, 3);
  s.b_language = 1;
  s.i_number_segments = in.u8();
  if (s.i_number_segments > 0) {
    s.p_segments = zd::zeroed_array<sectab_atsc_text_segment_t>(s.i_number_segments);
    if (s.p_segments == nullptr) return false;
  }
  for (size_t g = 0; g < s.i_number_segments; ++g) {
    // The third header byte is the data size: with a value of 5, the segment needs 8 bytes in all.
    // The test comes before anything is consumed or counted.
    if (!in.has(3) || !in.has(3u + in.peek(2))) {
      s.b_truncated = 1;
      in.skip_rest();
      break;
    }
    // Counted before it is filled, so that sectab_atsc_text_delete reaches it if a later step
    // fails; i_number_segments keeps the announced number, which may be larger.
    sectab_atsc_text_segment_t& seg = s.p_segments[s.i_segments_count++];
    seg.i_compression_type = in.u8();
    seg.i_mode = in.u8();
    seg.i_number_bytes = in.u8();
    in.copy(seg.i_bytes, seg.i_number_bytes);
    // A sink without a buffer discards the text: this pass is only for the status, which
    // segment_text reads and so must be set first.
    Utf8Sink count(nullptr, 0);
    seg.i_status = convert_segment(seg.i_compression_type, seg.i_mode,
                                   Reader(seg.i_bytes, seg.i_number_bytes), count);
    seg.psz_text = segment_text(seg);
    if (seg.psz_text == nullptr) return false;
    if (seg.i_status != SECTAB_TEXT_OK) ++s.i_not_converted;
  }
  // A string whose segments were cut short still gets the text of those before the cut.
  s.psz_text = joined_text(s);
  return s.psz_text != nullptr;
}

}  // namespace

extern "C" {

// Returns the size of the whole text without its NUL, even if the buffer is smaller; a result of
// i_out_size or more means the text was cut.
size_t sectab_atsc_segment_to_utf8(uint8_t i_compression_type, uint8_t i_mode,
                                   const uint8_t* p_data, size_t i_size, char* p_out,
                                   size_t i_out_size, sectab_text_status_t* pi_status) {
  Utf8Sink sink(p_out, i_out_size);
  const sectab_text_status_t status = convert_segment(
      i_compression_type, i_mode, Reader(p_data, p_data != nullptr ? i_size : 0), sink);
  if (pi_status != nullptr) *pi_status = status;
  return sink.finish();
}

// Null means only that memory is short; empty or truncated input still gives a record, which the
// caller releases with sectab_atsc_text_delete.
sectab_atsc_text_t* sectab_atsc_text_decode(const uint8_t* p_data, size_t i_size) {
  auto* text = zd::zeroed<sectab_atsc_text_t>();
  if (text == nullptr) return nullptr;
  Reader in(p_data, p_data != nullptr ? i_size : 0);
  if (in.empty()) return text;
  text->i_number_strings = in.u8();
  if (text->i_number_strings > 0) {
    text->p_strings = zd::zeroed_array<sectab_atsc_text_string_t>(text->i_number_strings);
    if (text->p_strings == nullptr) {
      sectab_atsc_text_delete(text);
      return nullptr;
    }
  }
  for (size_t k = 0; k < text->i_number_strings; ++k) {
    // Counted before decoding, so that a string left half built by a failure is released with the
    // others.
    sectab_atsc_text_string_t& s = text->p_strings[text->i_strings_count++];
    if (!decode_string(in, s)) {
      sectab_atsc_text_delete(text);
      return nullptr;
    }
    // The rest of the input has been skipped, so no further string can follow; the truncated one
    // stays in the count.
    if (s.b_truncated) break;
  }
  return text;
}

void sectab_atsc_text_delete(sectab_atsc_text_t* p_text) {
  if (p_text == nullptr) return;
  // Goes by the counts of entries begun, not the announced numbers; the pointers of an unfinished
  // entry are still null from the zeroed allocation, and free ignores them.
  for (size_t k = 0; k < p_text->i_strings_count; ++k) {
    sectab_atsc_text_string_t& s = p_text->p_strings[k];
    for (size_t g = 0; g < s.i_segments_count; ++g) free(s.p_segments[g].psz_text);
    free(s.p_segments);
    free(s.psz_text);
  }
  free(p_text->p_strings);
  free(p_text);
}

}  // extern "C"
