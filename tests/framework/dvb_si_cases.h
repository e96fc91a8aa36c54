// Typed-suite cases for the service information tables under the demultiplexer: SDT, EIT, NIT,
// BAT and TDT/TOT (see table_cases.h for what a case states). Each section carries its marker
// where the table gives it back: an SDT's service_id, an EIT's event_id, a NIT's or BAT's
// transport_stream_id, the seconds byte of a TDT's UTC_time.
//
// Besides the members every case has, a case may say how its table differs from the common
// rules that the suites check (absent members take the common rule):
//   kRestartsOnDiscontinuity = false   a continuity error on the PID does not restart it (NIT)
//   kCompletesEachSection = true       every section is delivered at once (RST, TDT/TOT)
#pragma once

#include <string>

namespace zdcases {

// The attach and detach messages of a table whose speakers are "<name> decoder" and
// "<name> Decoder".
#define ZD_DVB_KEY_MESSAGES(name)                                                            \
  static constexpr const char* kAlready = "ravizeduz error (" name                           \
                                          " decoder): Already a decoder for (table_id == "   \
                                          "0x%02x,extension == 0x%02x)";                     \
  static constexpr const char* kNoSuch = "ravizeduz error (" name " Decoder): No such " name \
                                         " decoder (table_id == 0x%02x,extension == 0x%02x)"

struct SdtCase : DemuxFunctions<SdtCase, sectab_sdt_t, sectab_sdt_attach, sectab_sdt_detach,
                                sectab_sdt_delete> {
  static constexpr const char* kName = "SDT";
  ZD_CASE_MESSAGES("SDT decoder");
  ZD_DVB_KEY_MESSAGES("SDT");
  static constexpr uint16_t kPid = 0x0011;
  static constexpr uint8_t kTableId = 0x42;
  static constexpr uint16_t kExtension = 0x0001;
  static constexpr uint8_t kForeignTableId = 0x4A;
  static constexpr bool kKeyedByTableIdOnly = false;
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
};
ZD_CASE_FOR(SdtCase);

// The EIT's version message reads "occurred"; its last_section_number message "occured".
struct EitCase : DemuxFunctions<EitCase, sectab_eit_t, sectab_eit_attach, sectab_eit_detach,
                                sectab_eit_delete> {
  static constexpr const char* kName = "EIT";
  static constexpr const char* kSpeaker = "EIT decoder";
  static constexpr const char* kVersionDiffers =
      "ravizeduz error (EIT decoder): 'version_number' differs whereas no discontinuity has "
      "occurred";
  static constexpr const char* kLastSectionDiffers =
      "ravizeduz error (EIT decoder): 'last_section_number' differs whereas no discontinuity has "
      "occured";
  ZD_DVB_KEY_MESSAGES("EIT");
  static constexpr uint16_t kPid = 0x0012;
  static constexpr uint8_t kTableId = 0x4E;
  static constexpr uint16_t kExtension = 0x0001;
  static constexpr uint8_t kForeignTableId = 0x4A;
  static constexpr bool kKeyedByTableIdOnly = false;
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
};
ZD_CASE_FOR(EitCase);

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

struct NitCase : DemuxFunctions<NitCase, sectab_nit_t, sectab_nit_attach, sectab_nit_detach,
                                sectab_nit_delete> {
  static constexpr const char* kName = "NIT";
  ZD_CASE_MESSAGES("NIT decoder");
  ZD_DVB_KEY_MESSAGES("NIT");
  static constexpr uint16_t kPid = 0x0010;
  static constexpr uint8_t kTableId = 0x40;
  static constexpr uint16_t kExtension = 0x0001;
  static constexpr uint8_t kForeignTableId = 0x42;
  static constexpr bool kKeyedByTableIdOnly = false;
  static constexpr bool kRestartsOnDiscontinuity = false;
  static Bytes section(const Section& s) {
    return long_form<NitCase>(s, ts_loop_payload(s.marker));
  }
  static Delivery summary(const Table& t) { return ts_loop_summary(t); }
};
ZD_CASE_FOR(NitCase);

struct BatCase : DemuxFunctions<BatCase, sectab_bat_t, sectab_bat_attach, sectab_bat_detach,
                                sectab_bat_delete> {
  static constexpr const char* kName = "BAT";
  ZD_CASE_MESSAGES("BAT decoder");
  ZD_DVB_KEY_MESSAGES("BAT");
  static constexpr uint16_t kPid = 0x0011;
  static constexpr uint8_t kTableId = 0x4A;
  static constexpr uint16_t kExtension = 0x0001;
  static constexpr uint8_t kForeignTableId = 0x4B;
  static constexpr bool kKeyedByTableIdOnly = false;
  static Bytes section(const Section& s) {
    return long_form<BatCase>(s, ts_loop_payload(s.marker));
  }
  static Delivery summary(const Table& t) { return ts_loop_summary(t); }
};
ZD_CASE_FOR(BatCase);

// The TDT/TOT decoder is registered by table_id alone: its messages name extension 0.
struct TotCase : DemuxFunctions<TotCase, sectab_tot_t, sectab_tot_attach, sectab_tot_detach,
                                sectab_tot_delete> {
  static constexpr const char* kName = "TDT/TOT";
  static constexpr const char* kSpeaker = "TDT/TOT decoder";
  ZD_DVB_KEY_MESSAGES("TDT/TOT");
  static constexpr uint16_t kPid = 0x0014;
  static constexpr uint8_t kTableId = 0x70;
  static constexpr uint16_t kExtension = 0x0000;
  static constexpr uint8_t kForeignTableId = 0x72;
  static constexpr bool kKeyedByTableIdOnly = true;
  static constexpr bool kCompletesEachSection = true;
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
};
ZD_CASE_FOR(TotCase);

// The SIT of a partial transport stream: an empty transmission_info loop, one service whose
// service_id is the marker.
struct SitCase : DemuxFunctions<SitCase, sectab_sit_t, sectab_sit_attach, sectab_sit_detach,
                                sectab_sit_delete> {
  static constexpr const char* kName = "SIT";
  ZD_CASE_MESSAGES("SIT decoder");
  ZD_DVB_KEY_MESSAGES("SIT");
  static constexpr uint16_t kPid = 0x001F;
  static constexpr uint8_t kTableId = 0x7F;
  static constexpr uint16_t kExtension = 0xFFFF;
  static constexpr uint8_t kForeignTableId = 0x7E;
  static constexpr bool kKeyedByTableIdOnly = false;
  static Bytes section(const Section& s) {
    return long_form<SitCase>(s, {0xF0, 0x00, 0x00, static_cast<uint8_t>(s.marker), 0xC0, 0x00});
  }
  static Delivery summary(const Table& t) {
    Delivery d{t.i_version, t.b_current_next, {}};
    for (auto* sv = t.p_first_service; sv; sv = sv->p_next) d.markers.push_back(sv->i_service_id);
    return d;
  }
};
ZD_CASE_FOR(SitCase);

// The DIT is registered by table_id alone and delivers every section. Its one bit stands for the
// marker's parity: an odd marker sets transition_flag, and the summary gives the flag back as 1
// or 0 (it takes part in the attachment scenarios only, whose markers are 1).
struct DitCase : DemuxFunctions<DitCase, sectab_dit_t, sectab_dit_attach, sectab_dit_detach,
                                sectab_dit_delete> {
  static constexpr const char* kName = "DIT";
  static constexpr const char* kSpeaker = "DIT decoder";
  ZD_DVB_KEY_MESSAGES("DIT");
  static constexpr uint16_t kPid = 0x001E;
  static constexpr uint8_t kTableId = 0x7E;
  static constexpr uint16_t kExtension = 0x0000;
  static constexpr uint8_t kForeignTableId = 0x7F;
  static constexpr bool kKeyedByTableIdOnly = true;
  static constexpr bool kCompletesEachSection = true;
  static Bytes section(const Section& s) {
    zdtest::SectionSpec spec;
    spec.table_id = table_id_of<DitCase>(s);
    spec.syntax = false;
    spec.payload = {static_cast<uint8_t>(s.marker % 2 == 1 ? 0xFF : 0x7F)};
    return zdtest::build_section(spec);
  }
  static Delivery summary(const Table& t) {
    return Delivery{t.i_version, t.b_current_next, {t.b_transition_flag ? 1 : 0}};
  }
};
ZD_CASE_FOR(DitCase);

// The AIT of an HbbTV service (application_type 0x0010): no common descriptor, one
// application whose application_id is the marker, AUTOSTART.
struct AitCase : DemuxFunctions<AitCase, sectab_ait_t, sectab_ait_attach, sectab_ait_detach,
                                sectab_ait_delete> {
  static constexpr const char* kName = "AIT";
  ZD_CASE_MESSAGES("AIT decoder");
  ZD_DVB_KEY_MESSAGES("AIT");
  static constexpr uint16_t kPid = 0x0100;
  static constexpr uint8_t kTableId = 0x74;
  static constexpr uint16_t kExtension = 0x0010;
  static constexpr uint8_t kForeignTableId = 0x7F;
  static constexpr bool kKeyedByTableIdOnly = false;
  static Bytes section(const Section& s) {
    return long_form<AitCase>(s, {0xF0, 0x00, 0xF0, 0x09, 0x00, 0x00, 0x00, 0x0A, 0x00,
                                  static_cast<uint8_t>(s.marker), 0x01, 0xF0, 0x00});
  }
  static Delivery summary(const Table& t) {
    Delivery d{t.i_version, t.b_current_next, {}};
    for (auto* a = t.p_first_application; a; a = a->p_next)
      d.markers.push_back(a->i_application_id);
    return d;
  }
};
ZD_CASE_FOR(AitCase);

}  // namespace zdcases
