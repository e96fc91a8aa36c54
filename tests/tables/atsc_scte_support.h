// Helpers shared by the splice information and ATSC table tests: a PID carrying a
// demultiplexer fed through packets, a collector for delivered tables, and builders of the
// sections these tables use.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "support/support.h"

namespace atsc_scte_test {

using zdtest::Bytes;

// A handle with a demultiplexer, fed one section at a time through the packetizer. Messages
// are recorded at the given level.
class DemuxPid {
 public:
  explicit DemuxPid(uint16_t pid = 0x1FFB, int level = SECTAB_MSG_DEBUG) : messages_(level) {
    packetizer_.pid = pid;
    EXPECT_TRUE(sectab_AttachDemux(h(), nullptr, nullptr));
  }
  ~DemuxPid() {
    if (h()->p_decoder != nullptr) sectab_DetachDemux(h());
  }
  DemuxPid(const DemuxPid&) = delete;
  DemuxPid& operator=(const DemuxPid&) = delete;

  sectab_t* h() const { return messages_.handle(); }
  zdtest::Messages& messages() { return messages_; }
  sectab_demux_t* demux() const { return reinterpret_cast<sectab_demux_t*>(h()->p_decoder); }
  void push(const Bytes& section) { zdtest::push_all(h(), packetizer_.packetize(section)); }
  void push(const zdtest::SectionSpec& spec) { push(zdtest::build_section(spec)); }
  // The next packet skips one continuity count: the demultiplexer sees a discontinuity.
  void skip_continuity() { packetizer_.cc = static_cast<uint8_t>((packetizer_.cc + 1) & 0x0F); }

 private:
  zdtest::Messages messages_;
  zdtest::Packetizer packetizer_;
};

// Collects the tables a callback receives and releases them at the end.
template <class T, void (*Delete)(T*)>
class Received {
 public:
  Received() = default;
  Received(const Received&) = delete;
  Received& operator=(const Received&) = delete;
  ~Received() {
    for (T* t : tables_) Delete(t);
  }
  static void callback(void* data, T* table) {
    static_cast<Received*>(data)->tables_.push_back(table);
  }
  void* data() { return this; }
  size_t size() const { return tables_.size(); }
  const T& operator[](size_t i) const { return *tables_.at(i); }
  const T& last() const { return *tables_.back(); }

 private:
  std::vector<T*> tables_;
};

// The descriptors of a list as (tag, payload) pairs, in list order.
using Descriptors = std::vector<std::pair<uint8_t, Bytes>>;
inline Descriptors descriptors(const sectab_descriptor_t* d) {
  Descriptors out;
  for (; d != nullptr; d = d->p_next) out.emplace_back(d->i_tag, zdtest::payload(d));
  return out;
}

// Elements of a list linked through p_next, in list order.
template <class T>
std::vector<const T*> elements(const T* first) {
  std::vector<const T*> out;
  for (; first != nullptr; first = first->p_next) out.push_back(first);
  return out;
}

// A long-form section of an ATSC table (CRC_32 added).
inline Bytes atsc_section(uint8_t table_id, uint16_t extension, uint8_t version,
                          const Bytes& payload, uint8_t number = 0, uint8_t last_number = 0) {
  zdtest::SectionSpec spec;
  spec.table_id = table_id;
  spec.extension = extension;
  spec.version = version;
  spec.number = number;
  spec.last_number = last_number;
  spec.payload = payload;
  return zdtest::build_section(spec);
}

// A short-form splice information section: table_id 0xFC, section_length, the body (from
// protocol_version on) and the CRC_32 that SCTE 35 puts at its end.
inline Bytes sis_section(const Bytes& body, bool private_bit = false, bool corrupt_crc = false) {
  Bytes s{0xFC, 0, 0};
  s.insert(s.end(), body.begin(), body.end());
  const size_t length = body.size() + 4;
  s[1] = static_cast<uint8_t>((private_bit ? 0x70 : 0x30) | ((length >> 8) & 0x0F));
  s[2] = static_cast<uint8_t>(length);
  const uint32_t crc = zdtest::crc32_bitwise(s.data(), s.size());
  for (int i = 3; i >= 0; --i) s.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  if (corrupt_crc) s.back() ^= 0x01;
  return s;
}

// The body of a splice information section: the fixed fields (tier 0xFFF), the command bytes,
// descriptor_loop_length (the loop's size unless given) and the loop.
struct SisBody {
  uint8_t protocol_version = 0;
  bool encrypted = false;
  uint8_t algorithm = 0;
  uint64_t pts = 0;
  uint8_t cw_index = 0;
  int command_length = -1;  // the command's size unless given
  uint8_t command_type = 0;
  Bytes command;
  int loop_length = -1;
  Bytes loop;

  Bytes bytes() const {
    const size_t length =
        command_length >= 0 ? static_cast<size_t>(command_length) : command.size();
    const size_t declared = loop_length >= 0 ? static_cast<size_t>(loop_length) : loop.size();
    Bytes b{protocol_version,
            static_cast<uint8_t>((encrypted ? 0x80 : 0) | ((algorithm << 1) & 0x7E) |
                                 ((pts >> 32) & 1)),
            static_cast<uint8_t>(pts >> 24),
            static_cast<uint8_t>(pts >> 16),
            static_cast<uint8_t>(pts >> 8),
            static_cast<uint8_t>(pts),
            cw_index,
            0xFF,
            static_cast<uint8_t>(0xF0 | ((length >> 8) & 0x0F)),
            static_cast<uint8_t>(length),
            command_type};
    b.insert(b.end(), command.begin(), command.end());
    b.push_back(static_cast<uint8_t>(declared >> 8));
    b.push_back(static_cast<uint8_t>(declared));
    b.insert(b.end(), loop.begin(), loop.end());
    return b;
  }
  Bytes section() const { return sis_section(bytes()); }
};

// Appends the bytes of b to a.
inline Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace atsc_scte_test
