// Output of the dump tool. Every delivered table becomes one ordered JSON object; the text
// form is rendered from the same object, so both outputs always show the same fields.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "json_map.h"

namespace zddump {

using Json = nlohmann::basic_json<RecordMap>;

// One JSON Lines record (no line feed).
std::string render_json(const Json& record);
// The text block of one record: a heading line, then its fields indented, lists as
// numbered entries.
std::string render_text(const Json& record);
// Where and when a record happened, as its text shows it after the heading:
// "x.ts, packet 12, 0.004512 s (by pcr)" (the time when known); from the record, or from its
// "file", "packet", "time" and "time_source" members (null when absent).
std::string position_text(const Json& record);
std::string position_text(const Json* file, const Json* packet, const Json* time,
                          const Json* time_source);

// The sections' bytes of --hex, a record's top-level "sections" (an array of hexadecimal
// strings) or "hex" (one): true for those members.
bool is_hex_member(const std::string& key, const Json& value);
// Writes such a member as text under its key, 32 bytes a line in groups of four.
void render_hex(std::string& out, const std::string& key, const Json& value);

}  // namespace zddump
