// What the dump tool counts while it decodes: packets per PID, the errors the library reports
// (continuity, CRC, sections it drops, by kind) and the tables it delivers, by type.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render.h"
#include "tables_json.h"

namespace zddump {

inline constexpr size_t kPidCount = 8192;

struct PidCounters {
  uint64_t packets = 0;
  uint64_t continuity_errors = 0;
  uint64_t duplicates = 0;  // a payload packet sent twice (ISO/IEC 13818-1 allows one)
  uint64_t crc_errors = 0;
  uint64_t transport_errors = 0;  // transport_error_indicator set: the packet is not decoded
};

// Why the library dropped a section, read from its messages.
enum class Drop : uint8_t {
  bad_crc,        // "Bad CRC_32"
  too_long,       // "PSI section too long"
  invalid,        // "invalid section", a PMT for another program
  restarted,      // a header field changed mid-table: the partial table was dropped
  out_of_memory,  // "failed decoding section", "failed to allocate"
  other,          // any other error message
};
inline constexpr size_t kDropCount = 6;
const char* drop_name(Drop drop);

// The library's reason for a drop: its message without the "ravizeduz error (speaker): "
// prefix and a closing " !!!", each number in it (decimal, or 0x hexadecimal) written "#", so
// that one message of the library is one reason whatever values it names.
std::string drop_reason(const char* text);
// The library's message without its "ravizeduz error (speaker): " prefix and closing " !!!".
std::string library_message(const char* text);

// At most this many reasons are told apart; a drop for any further one is counted under
// kOtherReasons (the library has fewer messages than this, so it is a bound on memory only).
inline constexpr size_t kMaxDropReasons = 64;
inline constexpr const char* kOtherReasons = "(other reasons)";

struct Summary {
  uint64_t packets = 0;
  std::vector<PidCounters> pids = std::vector<PidCounters>(kPidCount);
  std::array<uint64_t, kDropCount> dropped{};
  // The same drops by the library's own reason, in the order they first happened.
  std::vector<std::pair<std::string, uint64_t>> drop_reasons;
  std::array<uint64_t, kTableCount> delivered{};  // by the library
  std::array<uint64_t, kTableCount> shown{};      // printed (each version once unless --all)
  std::array<uint64_t, 256> undecoded{};          // sections no decoder takes, by table_id

  // Counts one library message of level 0 for this PID; true when it reports a dropped section.
  bool count_message(uint16_t pid, const char* text);
  // The errors that make the exit status 1: continuity, CRC and transport errors and every
  // dropped section. Repeated packets are not errors.
  uint64_t errors() const;
};

// A summary object (DumpCore::summary_json, with the input's fields added before it: "file",
// "bytes", "packet_size", "sync_losses", "truncated") as text lines.
std::string render_summary_text(const Json& summary);

}  // namespace zddump
