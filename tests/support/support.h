// Test support: message capture, hex literals, a section builder and a packetizer, written
// independently of the library so they can check it.
#pragma once

#include <zederi9/zederi9.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zdtest {

using Bytes = std::vector<uint8_t>;
using Packet = std::array<uint8_t, 188>;

// "00 b0 0d" or "00b00d" -> bytes. Spaces, newlines and ':' are ignored.
Bytes hex(const std::string& text);
std::string to_hex(const uint8_t* data, size_t size);
inline std::string to_hex(const Bytes& b) { return to_hex(b.data(), b.size()); }

// A handle whose messages are recorded as exact (level, text) pairs.
class Messages {
 public:
  explicit Messages(int level = SECTAB_MSG_DEBUG);
  ~Messages();
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;

  sectab_t* handle() const { return handle_; }
  const std::vector<std::pair<int, std::string>>& all() const { return messages_; }
  std::vector<std::string> texts() const;
  // Texts at level 0 only.
  std::vector<std::string> errors() const;
  bool contains(const std::string& text) const;
  size_t count(const std::string& text) const;
  void clear() { messages_.clear(); }

 private:
  static void on_message(sectab_t* h, int level, const char* text);
  sectab_t* handle_;
  std::vector<std::pair<int, std::string>> messages_;
};

// The fields of a section to build. The CRC_32 is added where the section carries one (by the
// table_id rule), section_length computed, unless the overrides say otherwise.
struct SectionSpec {
  uint8_t table_id = 0;
  bool syntax = true;
  bool private_bit = false;
  uint16_t extension = 0;
  uint8_t version = 0;
  bool current_next = true;
  uint8_t number = 0;
  uint8_t last_number = 0;
  Bytes payload;
  int length_override = -1;  // section_length to write instead of the computed one
  bool corrupt_crc = false;  // flip the last CRC byte
};
Bytes build_section(const SectionSpec& spec);
// The CRC-32/MPEG-2 of some bytes, computed bit by bit (independent of the library's table).
uint32_t crc32_bitwise(const uint8_t* data, size_t size);

// Cuts sections into 188-byte packets of one PID.
struct Packetizer {
  uint16_t pid = 0;
  uint8_t cc = 0;          // continuity counter of the next packet
  bool packed = false;     // start a section in the packet where the previous one ends
  uint8_t adaptation = 0;  // adaptation_field_length for every packet (0: no field)
  bool with_adaptation = false;

  // Each section starts in a new packet (unless packed); the last packet is stuffed with 0xFF.
  std::vector<Packet> packetize(const std::vector<Bytes>& sections);
  std::vector<Packet> packetize(const Bytes& section) {
    return packetize(std::vector<Bytes>{section});
  }
  // One packet with explicit fields: payload_unit_start, payload bytes (pointer_field included
  // when pusi), stuffed with 0xFF.
  Packet packet(bool pusi, const Bytes& payload, bool has_payload = true);
};

// Pushes every packet; returns the number of pushes that returned true.
size_t push_all(sectab_t* h, const std::vector<Packet>& packets);

// Cuts a concatenation of whole sections (3 + section_length each) into sections.
std::vector<Bytes> split_sections(const Bytes& concatenated);

// Real captures: the file's bytes, or empty when the folder or file is absent.
std::string streams_dir();
bool read_file(const std::string& path, Bytes& out);

// The bytes of a section chain (each section: 3 + i_length bytes).
std::vector<Bytes> section_bytes(const sectab_psi_section_t* chain);

// The data lengths of descriptors that together take exactly loop_bytes (at least 2) of a
// descriptor loop, each 2 + its length: 255-byte ones while more than one descriptor's worth
// remains, then one for the rest. The last one is the largest that can close the loop.
std::vector<uint8_t> lengths_filling(size_t loop_bytes);

// The round trip's second half: cuts a generated chain into packets, pushes them into the handle
// and releases the chain. Returns the number of sections pushed.
size_t push_chain(sectab_t* h, Packetizer& packets, sectab_psi_section_t* chain);

}  // namespace zdtest

// Skips the test when a capture is missing.
#define ZD_REQUIRE_STREAM(var, name)                                     \
  ::zdtest::Bytes var;                                                   \
  if (!::zdtest::read_file(::zdtest::streams_dir() + "/" + (name), var)) \
    GTEST_SKIP() << "capture " << (name) << " not present";

namespace zdtest {
// A raw descriptor owned by the test (released with sectab_DeleteDescriptors).
struct DescriptorPtr {
  sectab_descriptor_t* p = nullptr;
  DescriptorPtr() = default;
  explicit DescriptorPtr(sectab_descriptor_t* d) : p(d) {}
  DescriptorPtr(const DescriptorPtr&) = delete;
  DescriptorPtr& operator=(const DescriptorPtr&) = delete;
  DescriptorPtr(DescriptorPtr&& o) noexcept : p(o.p) { o.p = nullptr; }
  ~DescriptorPtr() { sectab_DeleteDescriptors(p); }
  sectab_descriptor_t* get() const { return p; }
  sectab_descriptor_t* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};
// A descriptor with this tag and payload (hex), as a table decoder would have made it.
DescriptorPtr descriptor(uint8_t tag, const Bytes& payload);
inline DescriptorPtr descriptor(uint8_t tag, const std::string& payload_hex) {
  return descriptor(tag, hex(payload_hex));
}
// The payload bytes of a descriptor.
inline Bytes payload(const sectab_descriptor_t* d) {
  return d ? Bytes(d->p_data, d->p_data + d->i_length) : Bytes{};
}
}  // namespace zdtest
