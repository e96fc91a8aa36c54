// Shared by the dump tool's tests: runs the decoding core over packets and keeps its records.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dump_core.h"
#include "support/support.h"

namespace zddump_test {

using zddump::Json;

struct CoreRun {
  std::vector<Json> records;
  std::vector<std::string> messages;
  Json summary;
  uint64_t errors = 0;

  // The records of one table ("pat", "pmt", ...), in output order.
  std::vector<Json> of(const std::string& table) const {
    std::vector<Json> out;
    for (const Json& r : records)
      if (r["table"] == table) out.push_back(r);
    return out;
  }
  uint64_t shown(const std::string& table) const {
    return summary["tables"][table]["shown"].get<uint64_t>();
  }
  uint64_t delivered(const std::string& table) const {
    return summary["tables"][table]["delivered"].get<uint64_t>();
  }
};

inline CoreRun run_core(const std::vector<zdtest::Packet>& packets,
                        const zddump::CoreOptions& options = {}) {
  CoreRun run;
  {
    zddump::DumpCore core(
        options, [&](const Json& r) { run.records.push_back(r); },
        [&](const std::string& m) { run.messages.push_back(m); });
    for (const zdtest::Packet& p : packets) core.push(p.data());
    core.finish();
    run.summary = core.summary_json();
    run.errors = core.summary().errors();
  }
  return run;
}

// A capture of whole 188-byte packets as packets.
inline std::vector<zdtest::Packet> packets_of(const zdtest::Bytes& ts) {
  std::vector<zdtest::Packet> out;
  for (size_t i = 0; i + 188 <= ts.size(); i += 188) {
    zdtest::Packet p;
    std::copy(ts.begin() + static_cast<long>(i), ts.begin() + static_cast<long>(i + 188),
              p.begin());
    out.push_back(p);
  }
  return out;
}

// Sections cut into packets PID by PID, in the order given, each PID with its own continuity
// counter: what a multiplexer makes of a list of (PID, section).
class Mux {
 public:
  void add(uint16_t pid, const zdtest::Bytes& section) {
    zdtest::Packetizer& p = packetizers_[pid];
    p.pid = pid;
    for (const zdtest::Packet& packet : p.packetize(section)) packets_.push_back(packet);
  }
  void add_packet(const zdtest::Packet& packet) { packets_.push_back(packet); }
  const std::vector<zdtest::Packet>& packets() const { return packets_; }
  zdtest::Packetizer& packetizer(uint16_t pid) {
    packetizers_[pid].pid = pid;
    return packetizers_[pid];
  }

 private:
  std::map<uint16_t, zdtest::Packetizer> packetizers_;
  std::vector<zdtest::Packet> packets_;
};

}  // namespace zddump_test
