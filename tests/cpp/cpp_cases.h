// Helpers shared by the C++ layer tests: sections and packets of the tables in the tree, and a
// message log for handles made by the layer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include <zederi9/zederi9.hpp>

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

// The tables under the demultiplexer: one section of each, whose marker 5 comes back where
// the delivered record gives it.
constexpr std::uint8_t kMarker = 5;

inline Bytes long_form(std::uint8_t table_id, std::uint16_t extension, Bytes payload) {
  zdtest::SectionSpec spec;
  spec.table_id = table_id;
  spec.extension = extension;
  spec.version = 1;
  spec.payload = std::move(payload);
  return zdtest::build_section(spec);
}

// The case of each demultiplexed table of the table list: CPP_CASE_FOR(Case) after each
// case; the demultiplexed suite is made from the list, so a listed table without a case
// does not compile.
template <class Record>
struct CaseOf;
#define CPP_CASE_FOR(Case)     \
  template <>                  \
  struct CaseOf<Case::Table> { \
    using type = Case;         \
  }

struct SdtCase {
  using Table = sectab_sdt_t;
  static constexpr std::uint8_t kTableId = 0x42;
  static constexpr std::uint16_t kExtension = 0x0009;  // transport_stream_id
  // original_network_id 1, one service of service_id 5, running (EN 300 468 5.2.3).
  static Bytes section() {
    return long_form(kTableId, kExtension, zdtest::hex("0001 FF  0005 FC 8000"));
  }
  static int marker(const zd::owned<Table>& t) { return t.services().front()->i_service_id; }
};
CPP_CASE_FOR(SdtCase);
struct EitCase {
  using Table = sectab_eit_t;
  static constexpr std::uint8_t kTableId = 0x4E;
  static constexpr std::uint16_t kExtension = 0x0007;  // service_id
  // One event of event_id 5 (EN 300 468 5.2.4).
  static Bytes section() {
    return long_form(kTableId, kExtension,
                     zdtest::hex("0009 0001 00 4E  0005 0000000000 000000 8000"));
  }
  static int marker(const zd::owned<Table>& t) { return t.events().front()->i_event_id; }
};
CPP_CASE_FOR(EitCase);
struct NitCase {
  using Table = sectab_nit_t;
  static constexpr std::uint8_t kTableId = 0x40;
  static constexpr std::uint16_t kExtension = 0x0021;  // network_id
  // No network descriptor, one transport stream of transport_stream_id 5 (EN 300 468 5.2.1).
  static Bytes section() {
    return long_form(kTableId, kExtension, zdtest::hex("F000 F006  0005 0001 F000"));
  }
  static int marker(const zd::owned<Table>& t) { return t.transport_streams().front()->i_ts_id; }
};
CPP_CASE_FOR(NitCase);
struct BatCase {
  using Table = sectab_bat_t;
  static constexpr std::uint8_t kTableId = 0x4A;
  static constexpr std::uint16_t kExtension = 0x0033;  // bouquet_id
  // No bouquet descriptor, one transport stream of transport_stream_id 5 (EN 300 468 5.2.2).
  static Bytes section() {
    return long_form(kTableId, kExtension, zdtest::hex("F000 F006  0005 0001 F000"));
  }
  static int marker(const zd::owned<Table>& t) { return t.transport_streams().front()->i_ts_id; }
};
CPP_CASE_FOR(BatCase);
struct TotCase {
  using Table = sectab_tot_t;
  static constexpr std::uint8_t kTableId = 0x73;
  static constexpr std::uint16_t kExtension = 0x0000;
  // A short-form TOT whose UTC_time reads 5, with no descriptor (EN 300 468 5.2.6).
  static Bytes section() {
    zdtest::SectionSpec spec;
    spec.table_id = kTableId;
    spec.syntax = false;
    spec.payload = zdtest::hex("0000000005 F000");
    return zdtest::build_section(spec);
  }
  static int marker(const zd::owned<Table>& t) { return static_cast<int>(t->i_utc_time); }
};
CPP_CASE_FOR(TotCase);
struct AtscMgtCase {
  using Table = sectab_atsc_mgt_t;
  static constexpr std::uint8_t kTableId = 0xC7;
  static constexpr std::uint16_t kExtension = 0x0000;
  // One entry of table_type 5, no descriptors (ATSC A/65 6.2).
  static Bytes section() {
    return long_form(kTableId, kExtension,
                     zdtest::hex("00 0001  0005 FFFB E0 00000000 F000  F000"));
  }
  static int marker(const zd::owned<Table>& t) { return t.tables().front()->i_table_type; }
};
CPP_CASE_FOR(AtscMgtCase);
struct AtscVctCase {
  using Table = sectab_atsc_vct_t;
  static constexpr std::uint8_t kTableId = 0xC8;
  static constexpr std::uint16_t kExtension = 0x0ABC;
  // One channel of program_number 5 (ATSC A/65 6.3.1).
  static Bytes section() {
    return long_form(kTableId, kExtension,
                     zdtest::hex("00 01  0000 0000 0000 0000 0000 0000 0000  F0 04 01  04  00000000"
                                 "0A BC  00 05  0D C2 00 01 FC 00 FC 00"));
  }
  static int marker(const zd::owned<Table>& t) { return t.channels().front()->i_program_number; }
};
CPP_CASE_FOR(AtscVctCase);
struct AtscEitCase {
  using Table = sectab_atsc_eit_t;
  static constexpr std::uint8_t kTableId = 0xCB;
  static constexpr std::uint16_t kExtension = 0x0003;
  // One event of event_id 5, no title, no descriptors (ATSC A/65 6.5).
  static Bytes section() {
    return long_form(kTableId, kExtension,
                     zdtest::hex("00 01  C0 05  00000000 C0 0E 10  00  F000"));
  }
  static int marker(const zd::owned<Table>& t) { return t.events().front()->i_event_id; }
};
CPP_CASE_FOR(AtscEitCase);
struct AtscEttCase {
  using Table = sectab_atsc_ett_t;
  static constexpr std::uint8_t kTableId = 0xCC;
  static constexpr std::uint16_t kExtension = 0x0010;
  // An ETM_id and a one-byte text, 5 (ATSC A/65 6.6).
  static Bytes section() {
    return long_form(kTableId, kExtension, zdtest::hex("00  0003048E  05"));
  }
  static int marker(const zd::owned<Table>& t) { return t.text().size() == 1 ? t.text()[0] : -1; }
};
CPP_CASE_FOR(AtscEttCase);
struct AtscSttCase {
  using Table = sectab_atsc_stt_t;
  static constexpr std::uint8_t kTableId = 0xCD;
  static constexpr std::uint16_t kExtension = 0x0000;
  // system_time 5 (ATSC A/65 6.1).
  static Bytes section() {
    return long_form(kTableId, kExtension, zdtest::hex("00  00000005  12  0000"));
  }
  static int marker(const zd::owned<Table>& t) { return static_cast<int>(t->i_system_time); }
};
CPP_CASE_FOR(AtscSttCase);
struct SisCase {
  using Table = sectab_sis_t;
  static constexpr std::uint8_t kTableId = 0xFC;
  static constexpr std::uint16_t kExtension = 0x0000;
  // A short-form splice_null with pts_adjustment 5, ended by its CRC_32 (SCTE 35 9.2).
  static Bytes section() {
    Bytes b = zdtest::hex("FC 30 11  00 00 00 00 00 05 00 FF F0 00 00 00 00");
    const std::uint32_t crc = zdtest::crc32_bitwise(b.data(), b.size());
    for (int shift = 24; shift >= 0; shift -= 8)
      b.push_back(static_cast<std::uint8_t>(crc >> shift));
    return b;
  }
  static int marker(const zd::owned<Table>& t) { return static_cast<int>(t->i_pts_adjustment); }
};
CPP_CASE_FOR(SisCase);
struct SitCase {
  using Table = sectab_sit_t;
  static constexpr std::uint8_t kTableId = 0x7F;
  static constexpr std::uint16_t kExtension = 0xFFFF;
  // No transmission_info descriptor, one service of service_id 5, running (EN 300 468 7.1.2).
  static Bytes section() { return long_form(kTableId, kExtension, zdtest::hex("F000 0005 C000")); }
  static int marker(const zd::owned<Table>& t) { return t.services().front()->i_service_id; }
};
CPP_CASE_FOR(SitCase);
struct AitCase {
  using Table = sectab_ait_t;
  static constexpr std::uint8_t kTableId = 0x74;
  static constexpr std::uint16_t kExtension = 0x0010;
  // No common descriptor, one application (organisation 10, application 5, AUTOSTART) without
  // descriptors (ETSI TS 102 809 5.3.4).
  static Bytes section() {
    return long_form(kTableId, kExtension, zdtest::hex("F000 F009 0000000A 0005 01 F000"));
  }
  static int marker(const zd::owned<Table>& t) {
    return t.applications().front()->i_application_id;
  }
};
CPP_CASE_FOR(AitCase);
struct AtscRrtCase {
  using Table = sectab_atsc_rrt_t;
  static constexpr std::uint8_t kTableId = 0xCA;
  static constexpr std::uint16_t kExtension = 0xFF01;  // rating_region 1
  // An empty region name and one dimension named by the one byte 5 (A/65 6.4).
  static Bytes section() {
    return long_form(kTableId, kExtension, zdtest::hex("00 00 01 01 05 E0 FC00"));
  }
  static int marker(const zd::owned<Table>& t) { return t.dimensions().front()->i_name[0]; }
};
CPP_CASE_FOR(AtscRrtCase);
struct Scte18EaCase {
  using Table = sectab_scte18_ea_t;
  static constexpr std::uint8_t kTableId = 0xD8;
  static constexpr std::uint16_t kExtension = 0x0000;
  // An alert of EAS_event_ID 5 from originator "WXR", every other field empty (SCTE 18).
  static Bytes section() {
    return long_form(kTableId, kExtension,
                     zdtest::hex("00 0005 575852 00 00 00 00000000 0000 F000 0000 FC00 FC00 0000 "
                                 "0000 00 00 FC00"));
  }
  static int marker(const zd::owned<Table>& t) { return t->i_event_id; }
};
CPP_CASE_FOR(Scte18EaCase);
struct DitCase {
  using Table = sectab_dit_t;
  static constexpr std::uint8_t kTableId = 0x7E;
  static constexpr std::uint16_t kExtension = 0x0000;
  // A short-form section whose transition_flag is set (EN 300 468 7.1.1).
  static Bytes section() {
    zdtest::SectionSpec spec;
    spec.table_id = kTableId;
    spec.syntax = false;
    spec.payload = {0xFF};
    return zdtest::build_section(spec);
  }
  // The flag set stands for the marker.
  static int marker(const zd::owned<Table>& t) { return t->b_transition_flag ? kMarker : 0; }
};
CPP_CASE_FOR(DitCase);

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

// The splice information sections a handle's demultiplexer delivers for a generated chain
// pushed on a PID.
inline std::vector<zd::owned<sectab_sis_t>> sis_delivered(zd::handle& h,
                                                          const zd::section_chain& chain,
                                                          std::uint16_t pid) {
  std::vector<zd::owned<sectab_sis_t>> received;
  EXPECT_TRUE(h.attach_demux());
  EXPECT_TRUE(h.attach<sectab_sis_t>(
      0xFC, 0, [&](zd::owned<sectab_sis_t> t) { received.push_back(std::move(t)); }));
  h.push(stream_of(zdtest::section_bytes(chain.get()), pid));
  return received;
}

}  // namespace cpptest
