// Typed-suite cases of the splice information section and the ATSC PSIP tables (see
// table_cases.h for what a case states). Each section carries its marker where the table gives
// it back: an MGT entry's table_type, a VCT channel's program_number, an ATSC EIT event's
// event_id, the first byte of an ETT's text, an STT's system_time, an SIS's pts_adjustment.
#pragma once

#include <gtest/gtest.h>
#include <zederi9/zederi9.h>

#include <cstdio>
#include <string>

#include "support/support.h"

namespace zdcases {

struct AtscMgtCase : DemuxFunctions<AtscMgtCase, sectab_atsc_mgt_t, sectab_atsc_AttachMGT,
                                    sectab_atsc_DetachMGT, sectab_atsc_DeleteMGT> {
  static constexpr const char* kName = "ATSC MGT";
  ZD_CASE_MESSAGES("ATSC MGT decoder");
  static constexpr uint16_t kPid = 0x1FFB;
  static constexpr uint8_t kTableId = 0xC7;
  static constexpr uint16_t kExtension = 0x0000;
  static constexpr uint8_t kForeignTableId = 0xC8;
  static constexpr bool kKeyedByTableIdOnly = false;
  static constexpr const char* kAlready =
      "ravizeduz error (ATSC MGT decoder): Already a decoder for (table_id == 0x%02x extension == "
      "0x%04x)";
  static constexpr const char* kNoSuch =
      "ravizeduz error (ATSC MGT Decoder): No such MGT decoder (table_id == 0x%02x,extension == "
      "0x%04x)";

  // One entry whose table_type is the marker, then an empty MGT descriptor loop.
  static Bytes section(const Section& s) {
    return long_form<AtscMgtCase>(s, {0x00, 0x00, 0x01, 0x00, static_cast<uint8_t>(s.marker), 0xFF,
                                      0xFB, 0xE0, 0, 0, 0, 0, 0xF0, 0x00, 0xF0, 0x00});
  }
  static Delivery summary(const Table& t) {
    Delivery d{t.i_version, t.b_current_next, {}};
    for (auto* e = t.p_first_table; e; e = e->p_next) d.markers.push_back(e->i_table_type);
    return d;
  }
};
ZD_CASE_FOR(AtscMgtCase);

struct AtscVctCase : DemuxFunctions<AtscVctCase, sectab_atsc_vct_t, sectab_atsc_AttachVCT,
                                    sectab_atsc_DetachVCT, sectab_atsc_DeleteVCT> {
  static constexpr const char* kName = "ATSC VCT";
  ZD_CASE_MESSAGES("ATSC VCT decoder");
  static constexpr uint16_t kPid = 0x1FFB;
  static constexpr uint8_t kTableId = 0xC8;
  static constexpr uint16_t kExtension = 0x0ABC;
  static constexpr uint8_t kForeignTableId = 0xC7;
  static constexpr bool kKeyedByTableIdOnly = false;
  static constexpr const char* kAlready =
      "ravizeduz error (ATSC VCT decoder): Already a decoder for (table_id == 0x%02x,extension == "
      "0x%02x)";
  static constexpr const char* kNoSuch =
      "ravizeduz error (ATSC VCT Decoder): No such VCT decoder (table_id == 0x%02x,extension == "
      "0x%04x)";

  // One channel whose program_number is the marker, then an empty additional descriptor loop.
  static Bytes section(const Section& s) {
    // protocol_version, one channel: short_name, numbers 1.1, modulation, carrier, TSID, then
    // program_number 0x00 marker.
    Bytes payload = zdtest::hex(
        "00 01  0000 0000 0000 0000 0000 0000 0000  F0 04 01  04  00000000"
        "0A BC  00");
    payload.push_back(static_cast<uint8_t>(s.marker));
    // Flags, service_type, source_id, an empty descriptor loop, no additional descriptors.
    const Bytes rest = zdtest::hex("0D C2 00 01 FC 00 FC 00");
    payload.insert(payload.end(), rest.begin(), rest.end());
    return long_form<AtscVctCase>(s, payload);
  }
  static Delivery summary(const Table& t) {
    Delivery d{t.i_version, t.b_current_next, {}};
    for (auto* c = t.p_first_channel; c; c = c->p_next) d.markers.push_back(c->i_program_number);
    return d;
  }
};
ZD_CASE_FOR(AtscVctCase);

struct AtscEitCase : DemuxFunctions<AtscEitCase, sectab_atsc_eit_t, sectab_atsc_AttachEIT,
                                    sectab_atsc_DetachEIT, sectab_atsc_DeleteEIT> {
  static constexpr const char* kName = "ATSC EIT";
  ZD_CASE_MESSAGES("ATSC EIT decoder");
  static constexpr uint16_t kPid = 0x0FA1;
  static constexpr uint8_t kTableId = 0xCB;
  static constexpr uint16_t kExtension = 0x0003;  // source_id
  static constexpr uint8_t kForeignTableId = 0xCC;
  static constexpr bool kKeyedByTableIdOnly = false;
  static constexpr const char* kAlready =
      "ravizeduz error (ATSC EIT decoder): Already a decoder for (table_id == 0x%02x extension == "
      "0x%04x)";
  static constexpr const char* kNoSuch =
      "ravizeduz error (ATSC EIT Decoder): No such EIT decoder (table_id == 0x%02x,extension == "
      "0x%04x)";

  // One event whose event_id is the marker, without title or descriptors.
  static Bytes section(const Section& s) {
    return long_form<AtscEitCase>(s, {0x00, 0x01, 0xC0, static_cast<uint8_t>(s.marker), 0, 0, 0, 0,
                                      0xC0, 0x0E, 0x10, 0x00, 0xF0, 0x00});
  }
  static Delivery summary(const Table& t) {
    Delivery d{t.i_version, t.b_current_next, {}};
    for (auto* e = t.p_first_event; e; e = e->p_next) d.markers.push_back(e->i_event_id);
    return d;
  }
};
ZD_CASE_FOR(AtscEitCase);

// The record keeps the text of one section only: the attachment scenarios, not the versioned
// ones.
struct AtscEttCase : DemuxFunctions<AtscEttCase, sectab_atsc_ett_t, sectab_atsc_AttachETT,
                                    sectab_atsc_DetachETT, sectab_atsc_DeleteETT> {
  static constexpr const char* kName = "ATSC ETT";
  ZD_CASE_MESSAGES("ATSC ETT decoder");
  static constexpr uint16_t kPid = 0x1389;
  static constexpr uint8_t kTableId = 0xCC;
  static constexpr uint16_t kExtension = 0x0010;
  static constexpr uint8_t kForeignTableId = 0xCB;
  static constexpr bool kKeyedByTableIdOnly = false;
  static constexpr bool kVersionedScenarios = false;
  static constexpr const char* kAlready =
      "ravizeduz error (ATSC ETT decoder): Already a decoder for (table_id == 0x%02x extension == "
      "0x%04x)";
  static constexpr const char* kNoSuch =
      "ravizeduz error (ATSC ETT Decoder): No such ETT decoder (table_id == 0x%02x,extension == "
      "0x%04x)";

  // ETM_id of event 0x123 on source 3; a one-byte text, the marker.
  static Bytes section(const Section& s) {
    return long_form<AtscEttCase>(s,
                                  {0x00, 0x00, 0x03, 0x04, 0x8E, static_cast<uint8_t>(s.marker)});
  }
  static Delivery summary(const Table& t) {
    Delivery d{t.i_version, t.b_current_next, {}};
    if (t.i_etm_length > 0) d.markers.push_back(t.p_etm_data[0]);
    return d;
  }
};
ZD_CASE_FOR(AtscEttCase);

// Keyed by table_id alone, and delivered whenever its bytes change: the attachment scenarios.
struct AtscSttCase : DemuxFunctions<AtscSttCase, sectab_atsc_stt_t, sectab_atsc_AttachSTT,
                                    sectab_atsc_DetachSTT, sectab_atsc_DeleteSTT> {
  static constexpr const char* kName = "ATSC STT";
  ZD_CASE_MESSAGES("ATSC STT decoder");
  static constexpr uint16_t kPid = 0x1FFB;
  static constexpr uint8_t kTableId = 0xCD;
  static constexpr uint16_t kExtension = 0x0000;
  static constexpr uint8_t kForeignTableId = 0xC7;
  static constexpr bool kKeyedByTableIdOnly = true;
  static constexpr bool kVersionedScenarios = false;
  // The STT's messages name the table_id alone: the extension argument goes unused.
  static constexpr const char* kAlready =
      "ravizeduz error (ATSC STT decoder): Already a decoder for (table_id == 0x%02x)";
  static constexpr const char* kNoSuch =
      "ravizeduz error (ATSC STT Decoder): No such STT decoder (table_id == 0x%02x,extension == "
      "0x00)";

  // system_time = the marker.
  static Bytes section(const Section& s) {
    return long_form<AtscSttCase>(
        s, {0x00, 0, 0, 0, static_cast<uint8_t>(s.marker), 0x12, 0x00, 0x00});
  }
  static Delivery summary(const Table& t) {
    return Delivery{t.i_version, t.b_current_next, {static_cast<int>(t.i_system_time)}};
  }
};
ZD_CASE_FOR(AtscSttCase);

// Short-form splice information sections, each complete by itself: the attachment scenarios.
struct SisCase : DemuxFunctions<SisCase, sectab_sis_t, sectab_sis_attach, sectab_sis_detach,
                                sectab_sis_delete> {
  static constexpr const char* kName = "SIS";
  ZD_CASE_MESSAGES("SIS decoder");
  static constexpr bool kCompletesEachSection = true;
  static constexpr uint16_t kPid = 0x0013;
  static constexpr uint8_t kTableId = 0xFC;
  static constexpr uint16_t kExtension = 0x0000;
  static constexpr uint8_t kForeignTableId = 0xFD;
  static constexpr bool kKeyedByTableIdOnly = true;
  static constexpr const char* kAlready =
      "ravizeduz error (SIS decoder): Already a decoder for (table_id == 0x%02x,extension == "
      "0x%02x)";
  static constexpr const char* kNoSuch =
      "ravizeduz error (SIS Decoder): No such SIS decoder (table_id == 0x%02x,extension == 0x%02x)";

  // A splice_null whose pts_adjustment is the marker, with the CRC_32 SCTE 35 ends it with.
  static Bytes section(const Section& s) {
    Bytes b{table_id_of<SisCase>(s),        0x30, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00,
            static_cast<uint8_t>(s.marker), 0x00, 0xFF, 0xF0, 0x00, 0x00, 0x00, 0x00};
    const uint32_t crc = zdtest::crc32_bitwise(b.data(), b.size());
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(crc >> (8 * i)));
    return b;
  }
  static Delivery summary(const Table& t) {
    return Delivery{t.i_version, t.b_current_next, {static_cast<int>(t.i_pts_adjustment)}};
  }
};
ZD_CASE_FOR(SisCase);

#undef ZD_CASE_MESSAGES

}  // namespace zdcases
