// Text fields shown as UTF-8: DVB strings by the character table their first byte selects
// (ETSI EN 300 468 annex A), ATSC multiple_string_structure segments (ATSC A/65 6.10), and
// JSON-safe escaping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zddump {

// A DVB string: ISO/IEC 6937 by default; 0x01-0x0B ISO/IEC 8859-5..15; 0x10 0x00 0xNN
// ISO/IEC 8859-NN; 0x11 UCS-2 big-endian; 0x12 KS X 1001; 0x13 GB 2312; 0x14 Big5; 0x15 UTF-8.
// The control codes 0x86/0x87 (emphasis) are dropped and 0x8A becomes a line feed. Bytes that
// do not convert become U+FFFD.
std::string dvb_text(const uint8_t* data, size_t size);

// Name of the character table a DVB string selects ("ISO 6937", "ISO 8859-5", "UTF-8", ...).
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

// Bytes as well-formed UTF-8: each byte that does not begin a valid sequence becomes U+FFFD.
std::string valid_utf8(const uint8_t* data, size_t size);

}  // namespace zddump
