#include "render.h"

#include <array>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "text.h"

namespace zddump {

std::string render_json(const Json& record) {
  // Strings were made valid UTF-8 when the record was built; replace anything else rather
  // than throwing in the middle of a stream.
  return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// A list element's scalar fields share its index line up to this width.
constexpr size_t kLineWidth = 100;

bool ends_with(const std::string& s, const char* suffix) {
  const std::string t(suffix);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// PIDs, table_ids, tags and types read best in hexadecimal, as the standards print them.
int hex_digits(const std::string& key) {
  if (key == "pid" || ends_with(key, "_pid") || key == "table_type") return 4;
  if (key == "table_id" || key == "last_table_id" || key == "tag" || key == "stream_type") return 2;
  return 0;
}

// Broadcast text may hold control characters (ESC and the like, and the C1 controls
// U+0080-U+009F that a UCS-2, UTF-8 or two-byte table string can carry, CSI U+009B among
// them): a terminal must never receive them (text.h).
std::string printable(const std::string& s) { return terminal_text(s); }

bool has_only(const Json& v, std::initializer_list<const char*> keys) {
  if (!v.is_object() || v.size() > keys.size()) return false;
  for (auto it = v.begin(); it != v.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) return false;
  }
  return true;
}

// An enumeration {"value", "label"} and a DVB string {"text", "charset"[, "emphasised"]} read
// as one value; the text view shows a string's emphasis where it has some.
bool is_enum(const Json& v) { return has_only(v, {"value", "label"}) && v.contains("value"); }
bool is_dvb_string(const Json& v) {
  return has_only(v, {"text", "charset", "emphasised"}) && v.contains("text") &&
         v["text"].is_string() && (!v.contains("emphasised") || v["emphasised"].is_string());
}

std::string scalar(const std::string& key, const Json& v);

std::string compact(const std::string& key, const Json& v) {
  if (is_dvb_string(v))
    return printable(v[v.contains("emphasised") ? "emphasised" : "text"].get<std::string>());
  std::string s = scalar(key, v["value"]);
  if (v.contains("label") && v["label"].is_string())
    s += " (" + printable(v["label"].get<std::string>()) + ")";
  return s;
}

std::string scalar(const std::string& key, const Json& v) {
  if (is_enum(v) || is_dvb_string(v)) return compact(key, v);
  if (v.is_string()) return printable(v.get<std::string>());
  if (v.is_boolean()) return v.get<bool>() ? "yes" : "no";
  if (v.is_number_integer() && v.get<int64_t>() >= 0) {
    if (const int digits = hex_digits(key)) {
      char buf[24];
      std::snprintf(buf, sizeof buf, "0x%0*llx", digits,
                    static_cast<unsigned long long>(v.get<uint64_t>()));
      return buf;
    }
  }
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool is_scalar(const Json& v) {
  return (!v.is_object() && !v.is_array()) || is_enum(v) || is_dvb_string(v);
}

// Empty lists and empty strings are left out of the text; the JSON keeps them.
bool is_empty(const Json& v) {
  if (v.is_null()) return true;
  if (v.is_string()) return v.get_ref<const std::string&>().empty();
  if (is_dvb_string(v)) return v["text"].get_ref<const std::string&>().empty();
  return v.is_array() && v.empty();
}

bool is_scalar_list(const Json& v) {
  for (const auto& e : v)
    if (!is_scalar(e)) return false;
  return true;
}

std::string scalar_field(const std::string& key, const Json& v) {
  return key + ": " + scalar(key, v);
}

void render_member(std::string& out, const std::string& key, const Json& v, int depth);

void render_members(std::string& out, const Json& obj, int depth) {
  for (auto it = obj.begin(); it != obj.end(); ++it)
    render_member(out, it.key(), it.value(), depth);
}

bool is_descriptor(const Json& e) {
  return e.is_object() && e.contains("tag") && e.contains("name") && e.contains("raw") &&
         e.contains("decoded");
}

// A descriptor by name, then its decoded fields; its payload in hex when it was not decoded.
void render_descriptor(std::string& out, const std::string& label, const Json& d, int depth) {
  std::string line = label + " " + scalar("name", d["name"]) + " (tag " + scalar("tag", d["tag"]) +
                     ", length " + scalar("length", d["length"]) + ")";
  const bool decoded = d["decoded"].is_boolean() && d["decoded"].get<bool>();
  if (!decoded && d["raw"].is_string() && !d["raw"].get<std::string>().empty())
    line += ": " + scalar("raw", d["raw"]);
  out += line + "\n";
  if (decoded && d.contains("fields")) render_members(out, d["fields"], depth + 1);
}

// One element of a list: its scalar fields on the label line, the rest below it.
void render_element(std::string& out, size_t index, const Json& e, int depth) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  std::string line = indent + "[" + std::to_string(index) + "]";
  if (is_descriptor(e)) {
    render_descriptor(out, line, e, depth);
    return;
  }
  if (!e.is_object()) {
    out += line + " " + scalar("", e) + "\n";
    return;
  }
  std::vector<std::string> fields;
  size_t width = line.size();
  for (auto it = e.begin(); it != e.end(); ++it) {
    if (!is_scalar(it.value()) || is_empty(it.value())) continue;
    fields.push_back(scalar_field(it.key(), it.value()));
    width += fields.back().size() + 2;
  }
  if (width <= kLineWidth) {
    for (size_t i = 0; i < fields.size(); ++i) line += (i == 0 ? " " : ", ") + fields[i];
    out += line + "\n";
  } else {
    // Too many fields for one line: one per line below the index.
    out += line + "\n";
    for (const std::string& f : fields) out += indent + "  " + f + "\n";
  }
  for (auto it = e.begin(); it != e.end(); ++it)
    if (!is_scalar(it.value())) render_member(out, it.key(), it.value(), depth + 1);
}

void render_member(std::string& out, const std::string& key, const Json& v, int depth) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  if (is_empty(v)) return;
  if (is_scalar(v)) {
    out += indent + scalar_field(key, v) + "\n";
  } else if (v.is_object()) {
    out += indent + key + ":\n";
    render_members(out, v, depth + 1);
  } else if (v.is_array()) {
    if (is_scalar_list(v)) {
      std::string line;
      for (const auto& e : v) line += (line.empty() ? "" : ", ") + scalar(key, e);
      out += indent + key + ": " + line + "\n";
      return;
    }
    out += indent + key + " (" + std::to_string(v.size()) + "):\n";
    size_t n = 0;
    for (const auto& e : v) render_element(out, n++, e, depth + 1);
  }
}

// The members a record's heading and position line show, found in one pass over its keys
// (every record has them first; looking each up would walk the keys again and again).
struct HeadingFields {
  const Json* table = nullptr;
  const Json* pid = nullptr;
  const Json* table_id = nullptr;
  const Json* extension = nullptr;
  const Json* version = nullptr;
  const Json* current_next = nullptr;
  const Json* file = nullptr;
  const Json* packet = nullptr;
  const Json* time = nullptr;
  const Json* time_source = nullptr;
  const Json* dropped = nullptr;

  explicit HeadingFields(const Json& record) {
    using namespace std::string_view_literals;
    const std::array<std::pair<std::string_view, const Json**>, 11> slots = {{
        {"table"sv, &table},
        {"pid"sv, &pid},
        {"table_id"sv, &table_id},
        {"extension"sv, &extension},
        {"version"sv, &version},
        {"current_next"sv, &current_next},
        {"file"sv, &file},
        {"packet"sv, &packet},
        {"time"sv, &time},
        {"time_source"sv, &time_source},
        {"dropped"sv, &dropped},
    }};
    if (!record.is_object()) return;
    for (auto it = record.begin(); it != record.end(); ++it)
      for (const auto& [key, slot] : slots)
        if (it.key() == key) {
          *slot = &it.value();
          break;
        }
  }
};

bool is_heading_field(std::string_view key) {
  using namespace std::string_view_literals;
  for (std::string_view heading :
       {"table"sv, "pid"sv, "table_id"sv, "extension"sv, "version"sv, "current_next"sv, "file"sv,
        "packet"sv, "time"sv, "time_source"sv, "dropped"sv})
    if (key == heading) return true;
  return false;
}

}  // namespace

std::string position_text(const Json& record) {
  const HeadingFields h(record);
  return position_text(h.file, h.packet, h.time, h.time_source);
}

std::string render_text(const Json& record) {
  // The heading: the table, where it came from and its section header fields. A section the
  // library dropped (--hex) reads as a record of its own kind.
  const HeadingFields h(record);
  const bool dropped = h.dropped != nullptr;
  std::string heading = dropped                           ? "dropped section"
                        : h.table && h.table->is_string() ? h.table->get<std::string>()
                                                          : std::string("table");
  for (char& c : heading) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (h.pid) heading += " on PID " + scalar("pid", *h.pid);
  std::string fields;
  for (const auto& [key, value] : {std::pair<const char*, const Json*>{"table_id", h.table_id},
                                   {"extension", h.extension},
                                   {"version", h.version}}) {
    if (value == nullptr || value->is_null()) continue;
    fields += (fields.empty() ? "" : ", ") + std::string(key) + " " + scalar(key, *value);
  }
  if (h.current_next && h.current_next->is_boolean())
    fields += std::string(fields.empty() ? "" : ", ") +
              (h.current_next->get<bool>() ? "current" : "next");
  std::string out = heading + (fields.empty() ? "" : ": " + fields) + "\n";
  if (h.packet) {
    out += "  at: ";
    out += position_text(h.file, h.packet, h.time, h.time_source);
    out += '\n';
  }
  if (dropped && h.dropped->is_string())
    out += "  reason: " + printable(h.dropped->get<std::string>()) + "\n";
  for (auto it = record.begin(); it != record.end(); ++it) {
    if (is_heading_field(it.key())) continue;
    // A section's bytes (--hex) are top-level members only.
    if (is_hex_member(it.key(), it.value()) && !is_empty(it.value()))
      render_hex(out, it.key(), it.value());
    else
      render_member(out, it.key(), it.value(), 1);
  }
  return out;
}

}  // namespace zddump
