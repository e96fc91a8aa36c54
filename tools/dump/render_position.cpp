// The text of what --hex and the records' positions add to the text output: kept apart from
// render.cpp, whose member walk runs for every field of every record.
#include <cstdio>
#include <string>

#include "render.h"
#include "text.h"

namespace zddump {

namespace {

// Section bytes in hexadecimal: 32 bytes a line in groups of four, the lines after the first
// under it.
constexpr size_t kHexLine = 64, kHexGroup = 8;
std::string hex_lines(const std::string& hex, size_t indent) {
  std::string out;
  for (size_t at = 0; at < hex.size(); at += kHexGroup) {
    if (at != 0) out += at % kHexLine == 0 ? "\n" + std::string(indent, ' ') : " ";
    out += hex.substr(at, kHexGroup);
  }
  return out;
}

}  // namespace

std::string position_text(const Json* file, const Json* packet, const Json* time,
                          const Json* time_source) {
  std::string line;
  if (file && file->is_string()) {
    line += terminal_text(file->get_ref<const std::string&>());
    line += ", ";
  }
  line += "packet ";
  if (packet && packet->is_number_unsigned()) line += std::to_string(packet->get<uint64_t>());
  if (time && time->is_number()) {
    char buf[48];
    std::snprintf(buf, sizeof buf, ", %.6f s", time->get<double>());
    line += buf;
    if (time_source && time_source->is_string()) {
      line += " (by ";
      line += time_source->get_ref<const std::string&>();
      line += ')';
    }
  }
  return line;
}

bool is_hex_member(const std::string& key, const Json& v) {
  if (key == "hex") return v.is_string();
  if (key != "sections" || !v.is_array()) return false;
  for (const auto& e : v)
    if (!e.is_string()) return false;
  return true;
}

void render_hex(std::string& out, const std::string& key, const Json& v) {
  const std::string indent = "  ";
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

}  // namespace zddump
