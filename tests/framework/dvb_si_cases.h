// Typed-suite cases for the service information tables under the demultiplexer: SDT, EIT, NIT,
// BAT and TDT/TOT. Included by table_cases.h, whose vocabulary they use.
//
// Besides the members every case has, a case may say how its table differs from the common
// rules that the suites check (absent members take the common rule):
//   kRestartsOnDiscontinuity = false   a continuity error on the PID does not restart it (NIT)
//   kCompletesEachSection = true       every section is delivered at once (RST, TDT/TOT)
#pragma once

#include <cstdio>
#include <string>

namespace zdcases {

// The messages of a demux-attached table that names its speakers `name decoder`/`name Decoder`.
inline std::string already_text(const char* speaker, uint8_t table_id, uint16_t extension) {
  char text[160];
  std::snprintf(text, sizeof text,
                "ravizeduz error (%s): Already a decoder for (table_id == 0x%02x,extension == "
                "0x%02x)",
                speaker, table_id, extension);
  return text;
}
inline std::string no_such_text(const char* name, uint8_t table_id, uint16_t extension) {
  char text[160];
  std::snprintf(text, sizeof text,
                "ravizeduz error (%s Decoder): No such %s decoder (table_id == 0x%02x,extension "
                "== 0x%02x)",
                name, name, table_id, extension);
  return text;
}

// What the demux-attached cases share: the demultiplexer comes and goes with their tables.
template <class Self>
struct DemuxCaseBase {
  static constexpr bool kDemux = true;
  static std::string already(uint8_t table_id, uint16_t extension) {
    return already_text(Self::kSpeaker, table_id, extension);
  }
  static std::string no_such(uint8_t table_id, uint16_t extension) {
    return no_such_text(Self::kName, table_id, extension);
  }
  static bool attach(sectab_t* h, Sink* sink, bool with_callback, uint8_t table_id = Self::kTableId,
                     uint16_t extension = Self::kExtension) {
    ensure_demux(h);
    return Self::attach_table(h, table_id, extension, callback<Self>(with_callback), sink);
  }
  static void detach(sectab_t* h, uint8_t table_id = Self::kTableId,
                     uint16_t extension = Self::kExtension) {
    Self::detach_table(h, table_id, extension);
    release_demux_when_empty(h);
  }
};

struct SdtCase : DemuxCaseBase<SdtCase> {
  using Table = sectab_sdt_t;
  static constexpr const char* kName = "SDT";
  static constexpr const char* kSpeaker = "SDT decoder";
  static constexpr uint16_t kPid = 0x0011;
  static constexpr uint8_t kTableId = 0x42;
  static constexpr uint16_t kExtension = 0x0001;
  static constexpr uint8_t kForeignTableId = 0x4A;
  static constexpr const char* kVersionDiffers =
      "ravizeduz error (SDT decoder): 'version_number' differs whereas no discontinuity has "
      "occured";
  static constexpr const char* kLastSectionDiffers =
      "ravizeduz error (SDT decoder): 'last_section_number' differs whereas no discontinuity has "
      "occured";
  static constexpr auto attach_table = &sectab_sdt_attach;
  static constexpr auto detach_table = &sectab_sdt_detach;
  // original_network_id 0x0022, one service whose service_id is the marker.
  static Bytes section(const Section& s) {
    return long_form<SdtCase>(
        s, {0x00, 0x22, 0xFF, 0x00, static_cast<uint8_t>(s.marker), 0xFC, 0x80, 0x00});
  }
  static Delivery summary(const Table& t) {
    Delivery d{t.i_version, t.b_current_next, {}};
    for (auto* sv = t.p_first_service; sv; sv = sv->p_next) d.markers.push_back(sv->i_service_id);
    return d;
  }
  static void release(Table* t) { sectab_sdt_delete(t); }
};

struct EitCase : DemuxCaseBase<EitCase> {
  using Table = sectab_eit_t;
  static constexpr const char* kName = "EIT";
  static constexpr const char* kSpeaker = "EIT decoder";
  static constexpr uint16_t kPid = 0x0012;
  static constexpr uint8_t kTableId = 0x4E;
  static constexpr uint16_t kExtension = 0x0001;
  static constexpr uint8_t kForeignTableId = 0x4A;
  static constexpr const char* kVersionDiffers =
      "ravizeduz error (EIT decoder): 'version_number' differs whereas no discontinuity has "
      "occurred";
  static constexpr const char* kLastSectionDiffers =
      "ravizeduz error (EIT decoder): 'last_section_number' differs whereas no discontinuity has "
      "occured";
  static constexpr auto attach_table = &sectab_eit_attach;
  static constexpr auto detach_table = &sectab_eit_detach;
  // One event whose event_id is the marker; the segment ends with the section.
  static Bytes section(const Section& s) {
    return long_form<EitCase>(
        s, {0x00, 0x01, 0x00, 0x22, s.last, 0x4E, 0x00, static_cast<uint8_t>(s.marker), 0xC0, 0x79,
            0x12, 0x45, 0x00, 0x01, 0x30, 0x00, 0x80, 0x00});
  }
  static Delivery summary(const Table& t) {
    Delivery d{t.i_version, t.b_current_next, {}};
    for (auto* e = t.p_first_event; e; e = e->p_next) d.markers.push_back(e->i_event_id);
    return d;
  }
  static void release(Table* t) { sectab_eit_delete(t); }
};

// The NIT and the BAT: one transport stream whose transport_stream_id is the marker.
inline Bytes ts_loop_payload(int marker) {
  return {0xF0, 0x00, 0xF0, 0x06, 0x00, static_cast<uint8_t>(marker), 0x00, 0x22, 0xF0, 0x00};
}
template <class Table>
Delivery ts_loop_summary(const Table& t) {
  Delivery d{t.i_version, t.b_current_next, {}};
  for (auto* ts = t.p_first_ts; ts; ts = ts->p_next) d.markers.push_back(ts->i_ts_id);
  return d;
}

struct NitCase : DemuxCaseBase<NitCase> {
  using Table = sectab_nit_t;
  static constexpr const char* kName = "NIT";
  static constexpr const char* kSpeaker = "NIT decoder";
  static constexpr uint16_t kPid = 0x0010;
  static constexpr uint8_t kTableId = 0x40;
  static constexpr uint16_t kExtension = 0x0001;
  static constexpr uint8_t kForeignTableId = 0x42;
  static constexpr bool kRestartsOnDiscontinuity = false;
  static constexpr const char* kVersionDiffers =
      "ravizeduz error (NIT decoder): 'version_number' differs whereas no discontinuity has "
      "occured";
  static constexpr const char* kLastSectionDiffers =
      "ravizeduz error (NIT decoder): 'last_section_number' differs whereas no discontinuity has "
      "occured";
  static constexpr auto attach_table = &sectab_nit_attach;
  static constexpr auto detach_table = &sectab_nit_detach;
  static Bytes section(const Section& s) {
    return long_form<NitCase>(s, ts_loop_payload(s.marker));
  }
  static Delivery summary(const Table& t) { return ts_loop_summary(t); }
  static void release(Table* t) { sectab_nit_delete(t); }
};

struct BatCase : DemuxCaseBase<BatCase> {
  using Table = sectab_bat_t;
  static constexpr const char* kName = "BAT";
  static constexpr const char* kSpeaker = "BAT decoder";
  static constexpr uint16_t kPid = 0x0011;
  static constexpr uint8_t kTableId = 0x4A;
  static constexpr uint16_t kExtension = 0x0001;
  static constexpr uint8_t kForeignTableId = 0x4B;
  static constexpr const char* kVersionDiffers =
      "ravizeduz error (BAT decoder): 'version_number' differs whereas no discontinuity has "
      "occured";
  static constexpr const char* kLastSectionDiffers =
      "ravizeduz error (BAT decoder): 'last_section_number' differs whereas no discontinuity has "
      "occured";
  static constexpr auto attach_table = &sectab_bat_attach;
  static constexpr auto detach_table = &sectab_bat_detach;
  static Bytes section(const Section& s) {
    return long_form<BatCase>(s, ts_loop_payload(s.marker));
  }
  static Delivery summary(const Table& t) { return ts_loop_summary(t); }
  static void release(Table* t) { sectab_bat_delete(t); }
};

// The TDT/TOT decoder is registered by table_id alone: its messages name extension 0.
struct TotCase : DemuxCaseBase<TotCase> {
  using Table = sectab_tot_t;
  static constexpr const char* kName = "TDT/TOT";
  static constexpr const char* kSpeaker = "TDT/TOT decoder";
  static constexpr uint16_t kPid = 0x0014;
  static constexpr uint8_t kTableId = 0x70;
  static constexpr uint16_t kExtension = 0x0000;
  static constexpr uint8_t kForeignTableId = 0x72;
  static constexpr bool kCompletesEachSection = true;
  static constexpr auto attach_table = &sectab_tot_attach;
  static constexpr auto detach_table = &sectab_tot_detach;
  static std::string already(uint8_t table_id, uint16_t) {
    return already_text(kSpeaker, table_id, 0);
  }
  static std::string no_such(uint8_t table_id, uint16_t) {
    return no_such_text(kName, table_id, 0);
  }
  // A TDT of 1993-10-13 12:45, the marker in the seconds byte.
  static Bytes section(const Section& s) {
    zdtest::SectionSpec spec;
    spec.table_id = table_id_of<TotCase>(s);
    spec.syntax = false;
    spec.payload = {0xC0, 0x79, 0x12, 0x45, static_cast<uint8_t>(s.marker)};
    return zdtest::build_section(spec);
  }
  static Delivery summary(const Table& t) {
    return Delivery{t.i_version, t.b_current_next, {static_cast<int>(t.i_utc_time & 0xFF)}};
  }
  static void release(Table* t) { sectab_tot_delete(t); }
};

}  // namespace zdcases
