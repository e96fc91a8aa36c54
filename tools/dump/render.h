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

}  // namespace zddump
