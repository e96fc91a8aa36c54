// Text fields shown as UTF-8, converted by the library (zederi9/text.h): DVB strings by the
// character table their first byte selects (ETSI EN 300 468 annex A), ATSC
// multiple_string_structure segments (ATSC A/65 6.10); JSON-safe escaping, and text made safe
// for a terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zddump {

// A DVB string as sectab_text_dvb_to_utf8 converts it: 0x8A becomes a line feed, emphasis on
// and off are dropped (a plain text has no emphasis to show), bytes that do not convert become
// U+FFFD.
struct DvbText {
  std::string text;
  std::string charset;     // the character table ("ISO 6937", "ISO 8859-5", "UTF-8", ...)
  std::string emphasised;  // when the string has emphasis codes: the text with them kept
};
DvbText dvb_string(const uint8_t* data, size_t size);
std::string dvb_text(const uint8_t* data, size_t size);
std::string dvb_charset_name(const uint8_t* data, size_t size);

// One segment of an ATSC multiple string: compression_type 0 and the modes that select a
// Unicode page (0x00-0x06, 0x09-0x10, 0x20-0x27, 0x30-0x33) or UTF-16 (0x3F). False when the
// segment is compressed or uses a mode that is not text; out is then left empty.
bool atsc_segment_text(uint8_t compression_type, uint8_t mode, const uint8_t* data, size_t size,
                       std::string& out);

// Bytes as lower-case hex without separators.
std::string hex_string(const uint8_t* data, size_t size);

// Makes any byte string safe as a JSON string body (invalid UTF-8 becomes U+FFFD).
std::string json_escape(const std::string& utf8);

// UTF-8 text as a terminal may receive it: no byte of it can drive the terminal. Line feeds stay;
// a tab becomes a space; emphasis on and off (U+E086, U+E087) become '*'; every other control
// character (C0, DEL, C1) becomes U+FFFD.
std::string terminal_text(const std::string& utf8);

// Bytes as well-formed UTF-8: each byte that does not begin a valid sequence becomes U+FFFD.
std::string valid_utf8(const uint8_t* data, size_t size);

}  // namespace zddump
