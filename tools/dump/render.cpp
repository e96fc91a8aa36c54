#include "render.h"

#include <cstdio>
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

// Section bytes in hexadecimal (--hex): 32 bytes a line in groups of four, the lines after the
// first under it.
constexpr size_t kHexLine = 64, kHexGroup = 8;
std::string hex_lines(const std::string& hex, size_t indent) {
  std::string out;
  for (size_t at = 0; at < hex.size(); at += kHexGroup) {
    if (at != 0) out += at % kHexLine == 0 ? "\n" + std::string(indent, ' ') : " ";
    out += hex.substr(at, kHexGroup);
  }
  return out;
}

bool is_hex_member(const std::string& key, const Json& v) {
  if (key == "hex") return v.is_string();
  if (key != "sections" || !v.is_array()) return false;
  for (const auto& e : v)
    if (!e.is_string()) return false;
  return true;
}

void render_hex(std::string& out, const std::string& key, const Json& v, int depth) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  if (v.is_string()) {
    out += indent + key + ": " + hex_lines(v.get<std::string>(), indent.size() + key.size() + 2) +
           "\n";
    return;
  }
  out += indent + key + " (" + std::to_string(v.size()) + "):\n";
  for (size_t i = 0; i < v.size(); ++i) {
    const std::string label = indent + "  [" + std::to_string(i) + "] ";
    out += label + hex_lines(v[i].get<std::string>(), label.size()) + "\n";
  }
}

void render_member(std::string& out, const std::string& key, const Json& v, int depth) {
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  if (is_empty(v)) return;
  if (is_hex_member(key, v)) {
    render_hex(out, key, v, depth);
    return;
  }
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

bool is_heading_field(const std::string& key) {
  return key == "table" || key == "pid" || key == "table_id" || key == "extension" ||
         key == "version" || key == "current_next" || key == "file" || key == "packet" ||
         key == "time" || key == "time_source" || key == "dropped";
}

}  // namespace

std::string position_text(const Json& record) {
  std::string line;
  if (record.contains("file") && record["file"].is_string())
    line = printable(record["file"].get<std::string>()) + ", ";
  line += "packet " + scalar("packet", record["packet"]);
  if (record.contains("time") && record["time"].is_number()) {
    char buf[48];
    std::snprintf(buf, sizeof buf, ", %.6f s", record["time"].get<double>());
    line += buf;
    if (record.contains("time_source") && record["time_source"].is_string())
      line += " (by " + record["time_source"].get<std::string>() + ")";
  }
  return line;
}

namespace {}  // namespace

std::string render_text(const Json& record) {
  // The heading: the table, where it came from and its section header fields.
  // A section the library dropped (--hex) reads as a record of its own kind.
  const bool dropped = record.contains("dropped");
  std::string heading = dropped ? "dropped section" : record.value("table", std::string("table"));
  for (char& c : heading) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  if (record.contains("pid")) heading += " on PID " + scalar("pid", record["pid"]);
  std::string fields;
  for (const char* key : {"table_id", "extension", "version"}) {
    if (!record.contains(key) || record[key].is_null()) continue;
    fields += (fields.empty() ? "" : ", ") + std::string(key) + " " + scalar(key, record[key]);
  }
  if (record.contains("current_next") && record["current_next"].is_boolean())
    fields += std::string(fields.empty() ? "" : ", ") +
              (record["current_next"].get<bool>() ? "current" : "next");
  std::string out = heading + (fields.empty() ? "" : ": " + fields) + "\n";
  if (record.contains("packet")) out += "  at: " + position_text(record) + "\n";
  if (dropped && record["dropped"].is_string())
    out += "  reason: " + printable(record["dropped"].get<std::string>()) + "\n";
  for (auto it = record.begin(); it != record.end(); ++it)
    if (!is_heading_field(it.key())) render_member(out, it.key(), it.value(), 1);
  return out;
}

}  // namespace zddump
