// Shared by the dump tool's tests: runs the decoding core over packets and keeps its records.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dump_core.h"
#include "support/support.h"

namespace zddump_test {

using zddump::Json;

// Files of this process only: several test runs (configurations, developers) may share /tmp.
inline std::string temp_path(const std::string& name) {
  return testing::TempDir() + "zd_dump_" + std::to_string(::getpid()) + "_" + name;
}

inline std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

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

// The names of the captures (*.ts) in the streams folder, sorted; none when it is absent.
inline std::vector<std::string> stream_files() {
  std::vector<std::string> names;
  if (DIR* d = opendir(zdtest::streams_dir().c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n.size() > 3 && n.compare(n.size() - 3, 3, ".ts") == 0) names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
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

inline void put16(zdtest::Bytes& b, unsigned v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

inline zdtest::Bytes pat_section(uint16_t ts_id, uint8_t version,
                                 const std::vector<std::pair<uint16_t, uint16_t>>& programs) {
  zdtest::Bytes payload;
  for (auto [number, pid] : programs) {
    put16(payload, number);
    put16(payload, 0xE000u | pid);
  }
  return zdtest::build_section(zdtest::SectionSpec{
      .table_id = 0x00, .extension = ts_id, .version = version, .payload = payload});
}

// One elementary stream of a PMT: stream_type, PID and its descriptors' bytes.
struct EsSpec {
  uint8_t type;
  uint16_t pid;
  zdtest::Bytes descriptors;
};

// A PMT with its program descriptors and streams.
inline zdtest::Bytes pmt_section_with(uint16_t program, uint8_t version, uint16_t pcr_pid,
                                      const zdtest::Bytes& program_descriptors,
                                      const std::vector<EsSpec>& streams,
                                      bool corrupt_crc = false) {
  zdtest::Bytes payload;
  put16(payload, 0xE000u | pcr_pid);
  put16(payload, 0xF000u | static_cast<unsigned>(program_descriptors.size()));
  payload.insert(payload.end(), program_descriptors.begin(), program_descriptors.end());
  for (const EsSpec& es : streams) {
    payload.push_back(es.type);
    put16(payload, 0xE000u | es.pid);
    put16(payload, 0xF000u | static_cast<unsigned>(es.descriptors.size()));
    payload.insert(payload.end(), es.descriptors.begin(), es.descriptors.end());
  }
  return zdtest::build_section(zdtest::SectionSpec{.table_id = 0x02,
                                                   .extension = program,
                                                   .version = version,
                                                   .payload = payload,
                                                   .corrupt_crc = corrupt_crc});
}

// A PMT with one elementary stream per (stream_type, PID), without descriptors.
inline zdtest::Bytes pmt_section(uint16_t program, uint8_t version, uint16_t pcr_pid,
                                 const std::vector<std::pair<uint8_t, uint16_t>>& streams) {
  std::vector<EsSpec> specs;
  for (auto [type, pid] : streams) specs.push_back(EsSpec{type, pid, {}});
  return pmt_section_with(program, version, pcr_pid, {}, specs);
}

// The decoding core run over each capture of the streams folder, in name order, with the
// capture's name; empty when there is none.
inline std::vector<std::pair<std::string, CoreRun>> capture_runs() {
  std::vector<std::pair<std::string, CoreRun>> runs;
  for (const std::string& name : stream_files()) {
    zdtest::Bytes ts;
    if (!zdtest::read_file(zdtest::streams_dir() + "/" + name, ts)) {
      ADD_FAILURE() << "cannot read " << name;
      continue;
    }
    runs.emplace_back(name, run_core(packets_of(ts)));
  }
  return runs;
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
