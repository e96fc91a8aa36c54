// Helpers shared by the C++ layer tests: sections and packets of the tables in the tree, and a
// message log for handles made by the layer.
#pragma once

#include <gtest/gtest.h>
#include <zederi9/zederi9.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/support.h"

namespace cpptest {

namespace zd = zederi9;
using zdtest::Bytes;
using zdtest::Packet;

using Programs = std::vector<std::pair<std::uint16_t, std::uint16_t>>;  // (number, PID)

// A PAT section (ISO/IEC 13818-1 2.4.4.3) carrying these programs.
inline Bytes pat_section(std::uint16_t ts_id, std::uint8_t version, const Programs& programs,
                         std::uint8_t number = 0, std::uint8_t last = 0) {
  zdtest::SectionSpec spec;
  spec.table_id = 0x00;
  spec.extension = ts_id;
  spec.version = version;
  spec.number = number;
  spec.last_number = last;
  for (const auto& [program, pid] : programs) {
    spec.payload.push_back(static_cast<std::uint8_t>(program >> 8));
    spec.payload.push_back(static_cast<std::uint8_t>(program));
    spec.payload.push_back(static_cast<std::uint8_t>(0xE0 | (pid >> 8)));
    spec.payload.push_back(static_cast<std::uint8_t>(pid));
  }
  return zdtest::build_section(spec);
}

// A PMT section (ISO/IEC 13818-1 2.4.4.8) with one elementary stream and no descriptors.
inline Bytes pmt_section(std::uint16_t program, std::uint8_t version, std::uint16_t pcr_pid,
                         std::uint8_t stream_type, std::uint16_t es_pid) {
  zdtest::SectionSpec spec;
  spec.table_id = 0x02;
  spec.extension = program;
  spec.version = version;
  spec.payload = {static_cast<std::uint8_t>(0xE0 | (pcr_pid >> 8)),
                  static_cast<std::uint8_t>(pcr_pid),
                  0xF0,
                  0x00,
                  stream_type,
                  static_cast<std::uint8_t>(0xE0 | (es_pid >> 8)),
                  static_cast<std::uint8_t>(es_pid),
                  0xF0,
                  0x00};
  return zdtest::build_section(spec);
}

// The packets of sections, one after the other in one buffer.
inline Bytes stream_of(const std::vector<Bytes>& sections, std::uint16_t pid = 0,
                       std::uint8_t first_cc = 0, bool packed = false) {
  zdtest::Packetizer packetizer;
  packetizer.pid = pid;
  packetizer.cc = first_cc;
  packetizer.packed = packed;
  Bytes out;
  for (const Packet& p : packetizer.packetize(sections)) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The same packets in units of another size: a 4-byte prefix (192) or 16 trailing bytes
// (204), made of filler.
inline Bytes units_of(const Bytes& packets, std::size_t unit, std::uint8_t filler = 0x00) {
  Bytes out;
  for (std::size_t at = 0; at + 188 <= packets.size(); at += 188) {
    if (unit == 192) out.insert(out.end(), 4, filler);
    out.insert(out.end(), packets.begin() + static_cast<long>(at),
               packets.begin() + static_cast<long>(at + 188));
    if (unit == 204) out.insert(out.end(), 16, filler);
  }
  return out;
}

// Messages received by a handle made with handle::create(log.sink(), level).
struct Log {
  std::vector<std::pair<int, std::string>> all;
  auto sink() {
    return [this](int level, const char* text) { all.emplace_back(level, text); };
  }
  bool contains(const std::string& text) const {
    for (const auto& m : all)
      if (m.second == text) return true;
    return false;
  }
};

// A handle the test cannot do without.
template <class... Args>
zd::handle make_handle(Args&&... args) {
  std::optional<zd::handle> h = zd::handle::create(std::forward<Args>(args)...);
  if (!h) ADD_FAILURE() << "handle::create failed";
  return h ? std::move(*h) : zd::handle();
}

}  // namespace cpptest
