#include "render.h"

namespace zddump {

std::string render_json(const Json& record) {
  // Strings were made valid UTF-8 when the record was built; replace anything else rather
  // than throwing in the middle of a stream.
  return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// Broadcast text may hold control bytes (ESC and the like): a terminal must never receive
// them, so they are shown as U+FFFD; line feeds stay.
std::string printable(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && u != '\n') || u == 0x7F)
      out += "\xEF\xBF\xBD";
    else
      out += c;
  }
  return out;
}

std::string scalar(const Json& v) {
  if (v.is_string()) return printable(v.get<std::string>());
  if (v.is_boolean()) return v.get<bool>() ? "yes" : "no";
  return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool is_scalar_list(const Json& v) {
  if (!v.is_array()) return false;
  for (const auto& e : v)
    if (e.is_object() || e.is_array()) return false;
  return true;
}

void render_value(std::string& out, const std::string& key, const Json& v, int depth);

void render_object(std::string& out, const Json& obj, int depth) {
  for (auto it = obj.begin(); it != obj.end(); ++it) render_value(out, it.key(), it.value(), depth);
}

void render_value(std::string& out, const std::string& key, const Json& v, int depth) {
  std::string indent(static_cast<size_t>(depth) * 2, ' ');
  if (v.is_object()) {
    out += indent + key + ":\n";
    render_object(out, v, depth + 1);
  } else if (v.is_array() && !is_scalar_list(v)) {
    out += indent + key + " (" + std::to_string(v.size()) + "):\n";
    size_t n = 0;
    for (const auto& e : v) {
      std::string label = "[" + std::to_string(n++) + "]";
      if (e.is_object() && e.contains("name") && e["name"].is_string())
        label += " " + e["name"].get<std::string>();
      out += indent + "  " + label + "\n";
      if (e.is_object())
        render_object(out, e, depth + 2);
      else
        render_value(out, "value", e, depth + 2);
    }
  } else if (v.is_array()) {
    std::string line;
    for (const auto& e : v) line += (line.empty() ? "" : ", ") + scalar(e);
    out += indent + key + ": " + line + "\n";
  } else {
    out += indent + key + ": " + scalar(v) + "\n";
  }
}

}  // namespace

std::string render_text(const Json& record) {
  std::string out;
  // The heading: the table's name and where it came from.
  std::string heading = record.value("table", std::string("table"));
  if (record.contains("pid")) heading += " on PID " + scalar(record["pid"]);
  out += heading + "\n";
  for (auto it = record.begin(); it != record.end(); ++it) {
    if (it.key() == "table" || it.key() == "pid") continue;
    render_value(out, it.key(), it.value(), 1);
  }
  return out;
}

}  // namespace zddump
