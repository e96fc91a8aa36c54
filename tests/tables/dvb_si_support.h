// Shared by the service information table tests: a demultiplexed PID that collects delivered
// tables, generation with its messages, and readable pictures of descriptor lists.
#pragma once

#include <gtest/gtest.h>
#include <zederi9/zederi9.h>

#include <algorithm>
#include <cstdio>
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

// Pictures of whole tables, so that two compare by content.
// "t42 ts0001 v3 c1 on0022 | 0101 s1 p0 r4 f1 48:0102 | ..."
inline std::string describe(const sectab_sdt_t& sdt) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "t%02x ts%04x v%d c%d on%04x", sdt.i_table_id, sdt.i_extension,
                sdt.i_version, sdt.b_current_next, sdt.i_orig_network_id);
  std::string s = buf;
  for (auto* sv = sdt.p_first_service; sv; sv = sv->p_next) {
    std::snprintf(buf, sizeof buf, " | %04x s%d p%d r%d f%d", sv->i_service_id, sv->b_eit_schedule,
                  sv->b_eit_present, sv->i_running_status, sv->b_free_ca);
    s += buf + picture(sv->p_first_descriptor);
  }
  return s;
}

// "t50 sv0001 v2 c1 ts0011 on0022 sl07 lt51 | 0101 c079124500+013000 r4 f0 n0 l5 4d:..."
inline std::string describe(const sectab_eit_t& eit, bool with_loop_lengths = true) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "t%02x sv%04x v%d c%d ts%04x on%04x sl%02x lt%02x", eit.i_table_id,
                eit.i_extension, eit.i_version, eit.b_current_next, eit.i_ts_id,
                eit.i_orig_network_id, eit.i_segment_last_section_number, eit.i_last_table_id);
  std::string s = buf;
  for (auto* e = eit.p_first_event; e; e = e->p_next) {
    std::snprintf(buf, sizeof buf, " | %04x %010llx+%06x r%d f%d n%d", e->i_event_id,
                  static_cast<unsigned long long>(e->i_start_time), e->i_duration,
                  e->i_running_status, e->b_free_ca, e->b_nvod);
    s += buf;
    if (with_loop_lengths) s += " l" + std::to_string(e->i_descriptors_length);
    s += picture(e->p_first_descriptor);
  }
  return s;
}

// "d 40:0102 | 0001/0022 41:03"
template <class Table>
std::string describe_loops(const Table& t) {
  std::string s = "d" + picture(t.p_first_descriptor);
  char buf[32];
  for (auto* ts = t.p_first_ts; ts; ts = ts->p_next) {
    std::snprintf(buf, sizeof buf, " | %04x/%04x", ts->i_ts_id, ts->i_orig_network_id);
    s += buf + picture(ts->p_first_descriptor);
  }
  return s;
}

inline std::string describe(const sectab_nit_t& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "t%02x x%04x n%04x v%d c%d ", t.i_table_id, t.i_extension,
                t.i_network_id, t.i_version, t.b_current_next);
  return buf + describe_loops(t);
}
inline std::string describe(const sectab_bat_t& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "t%02x x%04x v%d c%d ", t.i_table_id, t.i_extension, t.i_version,
                t.b_current_next);
  return buf + describe_loops(t);
}
inline std::string describe(const sectab_tot_t& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "t%02x x%04x v%d c%d %010llx", t.i_table_id, t.i_extension,
                t.i_version, t.b_current_next, static_cast<unsigned long long>(t.i_utc_time));
  return buf + picture(t.p_first_descriptor);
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
  void push(const std::vector<Bytes>& sections) {
    zdtest::push_all(h(), packets.packetize(sections));
  }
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
