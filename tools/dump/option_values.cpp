/*
 * Turns the text of number options into checked values. split_values cuts the arguments at their
 * commas, and parse_piece then reads each piece as a number or a range through parse_number.
 * Failure is reported as a message, so an empty string means success.
 */
#include "option_values.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace zddump {

bool parse_number(const std::string& text, uint32_t max, uint32_t& value) {
  if (text.empty()) return false;
  // strtoul sets errno on overflow but never clears it, so an old error would refuse a good
  // number.
  errno = 0;
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 0);
  // The limit is checked before the cast, which could otherwise cut a 64-bit value down into
  // range.
  if (errno != 0 || end == text.c_str() || *end != '\0' || text[0] == '-' || v > max) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

std::vector<std::string> split_values(const std::vector<std::string>& values) {
  std::vector<std::string> out;
  for (const std::string& value : values) {
    size_t start = 0;
    while (true) {
      const size_t comma = value.find(',', start);
      // Without a comma, comma - start still reaches past the end, so substr takes the rest.
      out.push_back(value.substr(start, comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
  }
  return out;
}

std::string parse_piece(const NumberOption& option, const std::string& piece, uint32_t& first,
                        uint32_t& last) {
  const std::string name = option.option;
  if (piece.empty()) return name + ": an empty value (two commas, or a comma at an end)";
  char range[40];
  std::snprintf(range, sizeof range, " (0 to 0x%X)", static_cast<unsigned>(option.max));
  // A dash after the first character: a range (a leading one is a negative number, refused).
  const size_t dash = piece.find('-', 1);
  if (dash == std::string::npos) {
    if (!parse_number(piece, option.max, first))
      return name + ": '" + piece + "' is not a " + option.what + range;
    last = first;
    return "";
  }
  if (!parse_number(piece.substr(0, dash), option.max, first) ||
      !parse_number(piece.substr(dash + 1), option.max, last))
    return name + ": '" + piece + "' is not a " + option.what + " or a range of them" + range;
  if (first > last)
    return name + ": '" + piece + "' is an empty range (its first value is above its last)";
  return "";
}

}  // namespace zddump
