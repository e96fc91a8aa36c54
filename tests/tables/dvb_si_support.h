// Shared by the service information table tests: a demultiplexed PID that collects delivered
// tables, generation with its messages, and readable pictures of descriptor lists.
#pragma once

#include <gtest/gtest.h>
#include <zederi9/zederi9.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/support.h"

namespace zdsi {

using zdtest::Bytes;

// A picture of a descriptor list with every payload byte: " 4d:656e67 0a:".
inline std::string picture(const sectab_descriptor_t* d) {
  std::string s;
  for (; d != nullptr; d = d->p_next) {
    std::string data = zdtest::to_hex(d->p_data, d->i_length);
    data.erase(std::remove(data.begin(), data.end(), ' '), data.end());
    s += " " + zdtest::to_hex(&d->i_tag, 1) + ":" + data;
  }
  return s;
}

// A demultiplexer on one PID whose table decoders deliver into `tables` (owned, released with
// the table's delete function).
template <class Table, void (*Delete)(Table*)>
class Feed {
 public:
  struct Deleter {
    void operator()(Table* t) const { Delete(t); }
  };
  using Ptr = std::unique_ptr<Table, Deleter>;

  explicit Feed(uint16_t pid, int level = SECTAB_MSG_DEBUG) : messages(level), packets{pid} {
    EXPECT_TRUE(sectab_AttachDemux(h(), nullptr, nullptr));
  }
  ~Feed() {
    if (h()->p_decoder != nullptr) sectab_DetachDemux(h());
  }
  sectab_t* h() const { return messages.handle(); }
  // The table callback; its data pointer is the feed.
  static void on_table(void* self, Table* table) {
    static_cast<Feed*>(self)->tables.emplace_back(table);
  }
  void push(const Bytes& section) { zdtest::push_all(h(), packets.packetize(section)); }
  void push(const std::vector<Bytes>& sections) { zdtest::push_all(h(), packets.packetize(sections)); }
  // Pushes a generated chain and releases it.
  void push(sectab_psi_section_t* chain) { zdtest::push_chain(h(), packets, chain); }

  zdtest::Messages messages;
  zdtest::Packetizer packets;
  std::vector<Ptr> tables;
};

// A generated chain as bytes, with the generator's messages; every section with a CRC_32 checks.
struct Generated {
  std::vector<Bytes> sections;
  std::vector<std::string> messages;
};
template <class Generate>
Generated generate(Generate&& run) {
  zdtest::Messages messages;
  sectab_psi_section_t* chain = run(messages.handle());
  Generated g{zdtest::section_bytes(chain), messages.texts()};
  for (const Bytes& s : g.sections) {
    if (s[0] != 0x70) {
      EXPECT_EQ(zdtest::crc32_bitwise(s.data(), s.size()), 0u) << zdtest::to_hex(s);
    }
  }
  sectab_DeletePSISections(chain);
  return g;
}

// The 12-bit length field at an offset of a section.
inline int length12(const Bytes& s, size_t at) { return ((s[at] & 0x0F) << 8) | s[at + 1]; }

// A long-form section of this table_id and extension with a payload given in hex.
inline Bytes long_section(uint8_t table_id, uint16_t extension, const std::string& payload_hex,
                          uint8_t number = 0, uint8_t last = 0, uint8_t version = 1) {
  zdtest::SectionSpec spec;
  spec.table_id = table_id;
  spec.extension = extension;
  spec.version = version;
  spec.number = number;
  spec.last_number = last;
  spec.payload = zdtest::hex(payload_hex);
  return zdtest::build_section(spec);
}

// A section record as the reassembler hands it to a gather function, from complete bytes.
inline sectab_psi_section_t* received(const Bytes& bytes) {
  sectab_psi_section_t* s = sectab_NewPSISection(static_cast<int>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), s->p_data);
  s->i_table_id = bytes[0];
  s->b_syntax_indicator = (bytes[1] & 0x80) != 0;
  s->b_private_indicator = (bytes[1] & 0x40) != 0;
  s->i_length = static_cast<uint16_t>(((bytes[1] & 0x0F) << 8) | bytes[2]);
  s->b_current_next = true;
  s->p_payload_start = s->p_data + 3;
  s->p_payload_end = s->p_data + bytes.size();
  if (s->b_syntax_indicator) {
    s->i_extension = static_cast<uint16_t>(bytes[3] << 8 | bytes[4]);
    s->i_version = (bytes[5] >> 1) & 0x1F;
    s->b_current_next = (bytes[5] & 1) != 0;
    s->i_number = bytes[6];
    s->i_last_number = bytes[7];
    s->p_payload_start = s->p_data + 8;
  }
  if (s->b_syntax_indicator || bytes[0] == 0x73) s->p_payload_end -= 4;
  return s;
}

}  // namespace zdsi
