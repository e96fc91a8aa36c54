// The values of the options that choose numbers (--pid, --table-id, --extension): decimal or
// 0x hexadecimal numbers and ranges "first-last", separated by commas or given by repeating the
// option. A value that is not one of these is refused with a message naming the option.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zddump {

// What an option chooses: its name in messages ("--pid"), what one value is ("PID") and the
// largest value (0x1FFF).
struct NumberOption {
  const char* option;
  const char* what;
  uint32_t max;
};
inline constexpr NumberOption kPidOption{"--pid", "PID", 0x1FFF};
inline constexpr NumberOption kTableIdOption{"--table-id", "table_id", 0xFF};
inline constexpr NumberOption kExtensionOption{"--extension", "table_id_extension", 0xFFFF};

// Calls choose(value) for every value the option's arguments name; on a bad value returns its
// message ("--pid: '0x2000' is not a PID (0 to 0x1FFF)") and stops, else returns "".
template <class Choose>
std::string parse_numbers(const NumberOption& option, const std::vector<std::string>& values,
                          Choose choose);

// One number of the option: decimal or 0x-prefixed hexadecimal, 0 to max.
bool parse_number(const std::string& text, uint32_t max, uint32_t& value);

// The values split at their commas, empty pieces kept ("1,,2" gives "1", "", "2") so that they
// are refused rather than passed over.
std::vector<std::string> split_values(const std::vector<std::string>& values);

// The message for one piece of an option's value, "" when it is good; first and last are the
// range it names (first == last for a single number).
std::string parse_piece(const NumberOption& option, const std::string& piece, uint32_t& first,
                        uint32_t& last);

template <class Choose>
std::string parse_numbers(const NumberOption& option, const std::vector<std::string>& values,
                          Choose choose) {
  for (const std::string& piece : split_values(values)) {
    uint32_t first = 0, last = 0;
    std::string error = parse_piece(option, piece, first, last);
    if (!error.empty()) return error;
    for (uint32_t v = first; v <= last; ++v) choose(v);
  }
  return "";
}

}  // namespace zddump
