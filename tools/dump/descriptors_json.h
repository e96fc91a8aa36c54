// Descriptors in the dump. Every raw descriptor becomes one JSON object:
//   {"tag": 72, "name": "service_descriptor", "length": 12, "raw": "0103...", "decoded": true,
//    "fields": {...}}
// The fields come from the library's public decoder for the tag, shown the way people read
// them: DVB strings as UTF-8 with the name of their character table, language and country
// codes as three-letter strings, frequencies in Hz, symbol rates in symbols per second, times
// in ISO 8601, enumerations as {"value": n, "label": "..."}. A tag without a decoder, or a
// descriptor its decoder refuses, has "decoded": false and no "fields"; "raw" always holds the
// payload. docs/dump-json-schema.md describes the object.
#pragma once

#include <zederi9/zederi9.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "render.h"

namespace zddump {

// Which tag space a descriptor loop belongs to. The tags of ISO/IEC 13818-1 (0x02-0x3F) mean
// the same in DVB and ATSC streams; beyond them the meaning depends on the stream:
//   mpeg_dvb  A DVB stream (PSI and the SI of ETSI EN 300 468): 0x40-0x7F are the DVB
//             descriptors; of the user-defined tags, 0x83 is the logical channel number
//             descriptor of the European receiver specifications (NIT and BAT) and 0x8A the
//             SCTE 35 cue identifier (PMT).
//   atsc      An ATSC stream (PSI and the PSIP of ATSC A/65): 0x40-0x7F are not interpreted;
//             0x81 AC-3 audio (ATSC A/52), 0x86 caption service, 0x8A cue identifier, 0xA0
//             extended channel name, 0xA1 service location. 0x83 is not the logical channel
//             number here and stays undecoded.
//   splice    The splice descriptors of an SCTE 35 splice information section, a tag space of
//             their own (0x00 avail ... 0x04 audio), decoded by the splice codecs only.
enum class Context { mpeg_dvb, atsc, splice, ait };

// The object of one descriptor (see above). A null descriptor gives a JSON null. Decoding
// caches the typed record in the descriptor, as the library's decoders always do. specifier is
// the private_data_specifier in force where the descriptor stands (0: none): in a DVB stream
// it picks the codec of a user-defined tag that the list gives under one specifier. An
// extension descriptor (0x7F) is decoded by the codec of its extension tag.
Json descriptor_json(sectab_descriptor_t* descriptor, Context context, uint32_t specifier = 0);
// A whole descriptor list, in list order, as a JSON array (empty for a null list); each
// descriptor under the private_data_specifier that the loop puts in force before it.
Json descriptor_list_json(sectab_descriptor_t* first, Context context);
// The name shown for a tag: the descriptor's name in its standard, or "unknown_descriptor".
// Under a private_data_specifier, a user-defined tag's name of that specifier.
std::string descriptor_name(uint8_t tag, Context context, uint32_t specifier = 0);
// True when the tag has a decoder in this context, under this private_data_specifier (0: none).
bool descriptor_has_decoder(uint8_t tag, Context context, uint32_t specifier = 0);

// Field helpers that the table part of the dump shares, so both show values alike.
// {"value": n, "label": "..."}; the label is left out when null.
Json enum_json(unsigned value, const char* label);
Json enum_json(unsigned value, const std::string& label);
// A DVB string: {"text": UTF-8, "charset": the character table's name}.
Json dvb_string_json(const uint8_t* data, size_t size);
// A language (ISO 639) or country (ISO 3166) code, or any other short ISO 8859-1 text, as
// UTF-8; control characters become U+FFFD.
std::string latin1_text(const uint8_t* data, size_t size);
// An ATSC multiple_string_structure (ATSC A/65 6.10) as an array of {"language", "text"}.
// Segments that are compressed or in a mode that is not text are left out of "text" and
// counted in "undecoded_segments"; a structure cut short marks its last string "truncated".
Json atsc_multiple_string_json(const uint8_t* data, size_t size);
// Labels of ETSI EN 300 468 enumerations, or null where the standard gives none that the
// dump knows.
const char* service_type_label(unsigned service_type);
const char* running_status_label(unsigned running_status);
// The content descriptor's content_nibble_level_2, read under its level 1 (the byte of both
// nibbles).
const char* content_nibble_level_2_label(unsigned content_nibbles);
// The component descriptor's stream_content, read with its stream_content_ext.
const char* stream_content_label(unsigned stream_content, unsigned stream_content_ext);
// The component descriptor's component_type, read under its stream_content and
// stream_content_ext; empty where the standard names none.
std::string component_label(unsigned stream_content, unsigned stream_content_ext,
                            unsigned component_type);
// stream_type (ISO/IEC 13818-1, with the user-private values ATSC and SCTE assign).
const char* stream_type_label(uint8_t stream_type);
// ISO/IEC 13818-1: the hierarchy descriptor's hierarchy_type; the data stream alignment
// descriptor's alignment_type, read as a video stream's (1 also names the audio sync word).
const char* hierarchy_type_label(unsigned hierarchy_type);
const char* alignment_type_label(unsigned alignment_type);
// ATSC A/52: the AC-3 descriptor's bsmod, whose value 7 depends on num_channels.
const char* bsmod_label(unsigned bsmod, unsigned num_channels);
// SCTE 35: the splice information section's encryption_algorithm.
const char* encryption_algorithm_label(unsigned encryption_algorithm);

}  // namespace zddump
