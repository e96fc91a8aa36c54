// One SCTE 35 cue given as text, as HLS and DASH manifests carry them (base64) or as people
// paste them (hexadecimal): the bytes, checked to be one whole splice_info_section, then decoded
// by the same core as a stream and shown as the same SIS record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render.h"

namespace zddump {

// Strict base64 (RFC 4648, the standard alphabet): groups of four characters, '=' padding only
// at the end and only as the length asks, the unused bits of the last character zero, no other
// character (no white space, no line breaks). Empty or malformed text gives nothing.
std::optional<std::vector<uint8_t>> base64_decode(std::string_view text);
// Hexadecimal: an even number of digits of either case, optionally after "0x" or "0X". Empty or
// malformed text gives nothing.
std::optional<std::vector<uint8_t>> hex_decode(std::string_view text);
// The bytes of a cue: hexadecimal when the text reads as such, else base64. (A splice_info_section
// begins with 0xFC, "/" in base64: the two forms of a cue never read alike.)
std::optional<std::vector<uint8_t>> cue_bytes(std::string_view text);

// The record of one cue: {"table": "sis", "cue": text, then the fields of every SIS record but
// the PID}. Nothing, with the reason in `error`, when the text is neither base64 nor
// hexadecimal, or its bytes are not exactly one valid splice_info_section (another table_id, cut
// short or followed by more bytes, a CRC_32 that does not match, refused by the SIS decoder).
std::optional<Json> cue_record(std::string_view text, std::string& error);

}  // namespace zddump
