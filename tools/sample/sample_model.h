// The content of the sample transport stream: one terrestrial multiplex with two programs,
// described once here and used both by the program that writes the stream and by the tests
// that decode it.
//
// The MPEG-2 and DVB tables are built as the library's own records (and then generated with its
// generators); the ATSC PSIP tables, which the library only decodes, are plain records here and
// are laid into sections by psip_writer.h. plan() says when each table is sent and in which
// version; write_stream() multiplexes everything into 188-byte packets.
#pragma once

#include <zederi9/zederi9.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace zdsample {

using Bytes = std::vector<uint8_t>;

// ---- PIDs --------------------------------------------------------------------------------
inline constexpr uint16_t kPatPid = 0x0000;
inline constexpr uint16_t kCatPid = 0x0001;
inline constexpr uint16_t kNitPid = 0x0010;
inline constexpr uint16_t kSdtBatPid = 0x0011;
inline constexpr uint16_t kEitPid = 0x0012;
inline constexpr uint16_t kRstPid = 0x0013;
inline constexpr uint16_t kTdtTotPid = 0x0014;
inline constexpr uint16_t kDitPid = 0x001E;  // the discontinuity information of a partial stream
inline constexpr uint16_t kSitPid = 0x001F;  // the selection information of a partial stream
inline constexpr uint16_t kAitPid = 0x0204;  // the second service's HbbTV AIT (TS 102 809)
inline constexpr uint16_t kEmmPid = 0x0300;
inline constexpr uint16_t kPsipBasePid = 0x1FFB;  // MGT, TVCT, STT (ATSC A/65)
inline constexpr uint16_t kAtscEit0Pid = 0x1D00;  // EIT-0, announced by the MGT
inline constexpr uint16_t kAtscEtt0Pid = 0x1E00;  // ETT-0 (event texts), announced by the MGT
inline constexpr uint16_t kNullPid = 0x1FFF;

// ---- Identities ----------------------------------------------------------------------------
inline constexpr uint16_t kTsId = 0x0401;
inline constexpr uint16_t kOrigNetworkId = 0x20FA;
inline constexpr uint16_t kNetworkId = 0x3021;
inline constexpr uint16_t kBouquetId = 0x1001;
inline constexpr uint16_t kCaSystemId = 0x4ADC;

// The two programs (and DVB services, and ATSC virtual channels) of the multiplex.
struct Program {
  uint16_t number;  // program_number = service_id
  uint16_t pmt_pid;
  uint16_t pcr_pid;
  uint16_t scte35_pid;  // 0 when the program carries no splice information
  uint16_t source_id;   // of its ATSC virtual channel
  uint16_t minor_channel;
};
inline constexpr Program kPrograms[2] = {
    {101, 0x0100, 0x0101, 0x0104, 1, 1},
    {102, 0x0200, 0x0201, 0, 2, 2},
};
inline constexpr uint16_t kMajorChannel = 7;

// ---- Time ----------------------------------------------------------------------------------
// The stream starts at 2024-06-14 19:59:45 UTC and lasts kDurationMs. 15 s in, the first
// service's evening news end and the film begins: its PMT gains an audio description track,
// its present/following moves on, an RST and (a second ahead) an SCTE 35 time_signal say so.
// 18 s in, the SDT renames the service for the evening.
inline constexpr uint32_t kDurationMs = 25000;
inline constexpr uint32_t kEventChangeMs = 15000;
inline constexpr uint32_t kPmtChangeMs = kEventChangeMs;
inline constexpr uint32_t kSdtChangeMs = 18000;
// Seconds since 1970-01-01 00:00:00 UTC of the stream's first packet.
inline constexpr int64_t kStartUnix = 1718395185;
// GPS time led UTC by 18 s in 2024 (ATSC A/65 GPS_UTC_offset).
inline constexpr uint8_t kGpsUtcOffset = 18;

// UTC time as EN 300 468 transmits it: 16-bit MJD then six BCD digits hhmmss, in bits 39..0.
uint64_t dvb_time(int64_t unix_seconds);
// Durations as six BCD digits hhmmss.
uint32_t bcd_duration(uint32_t seconds);
// ATSC system time: GPS seconds since 1980-01-06 00:00:00.
uint32_t gps_time(int64_t unix_seconds);
// The stream's wall clock at a point of the stream.
inline int64_t unix_at(uint32_t ms) { return kStartUnix + ms / 1000; }

// ---- The programme guide -----------------------------------------------------------------
// One event of a service's guide; the DVB EITs and the ATSC EIT-0 and ETT-0 are built from it.
struct GuideEvent {
  uint16_t event_id;
  int64_t start;      // seconds since 1970-01-01 00:00:00 UTC
  uint32_t duration;  // seconds
  const char* name;
  const char* text;       // the short description
  uint8_t content;        // content_nibble_level_1 and _2 (EN 300 468 6.2.9)
  uint8_t min_age;        // 0: no parental rating
  const char* long_text;  // the extended description, or null
};
// The events of a service from 18:00 UTC on the stream's day, in time order.
const std::vector<GuideEvent>& guide(uint16_t service_id);
// The language of a service's guide texts (ISO 639-2) and the country of its ratings.
const char* guide_language(uint16_t service_id);
const char* rating_country(uint16_t service_id);
// The index in guide() of the event on air at a point of the stream.
size_t present_index(uint16_t service_id, uint32_t ms);

// ---- Records ---------------------------------------------------------------------------------
template <class T, void (*Release)(T*)>
struct Releaser {
  void operator()(T* p) const { Release(p); }
};
using PatPtr = std::unique_ptr<sectab_pat_t, Releaser<sectab_pat_t, sectab_pat_delete>>;
using PmtPtr = std::unique_ptr<sectab_pmt_t, Releaser<sectab_pmt_t, sectab_pmt_delete>>;
using CatPtr = std::unique_ptr<sectab_cat_t, Releaser<sectab_cat_t, sectab_cat_delete>>;
using RstPtr = std::unique_ptr<sectab_rst_t, Releaser<sectab_rst_t, sectab_rst_delete>>;
using NitPtr = std::unique_ptr<sectab_nit_t, Releaser<sectab_nit_t, sectab_nit_delete>>;
using SdtPtr = std::unique_ptr<sectab_sdt_t, Releaser<sectab_sdt_t, sectab_sdt_delete>>;
using BatPtr = std::unique_ptr<sectab_bat_t, Releaser<sectab_bat_t, sectab_bat_delete>>;
using EitPtr = std::unique_ptr<sectab_eit_t, Releaser<sectab_eit_t, sectab_eit_delete>>;
using TotPtr = std::unique_ptr<sectab_tot_t, Releaser<sectab_tot_t, sectab_tot_delete>>;
using SitPtr = std::unique_ptr<sectab_sit_t, Releaser<sectab_sit_t, sectab_sit_delete>>;
using AitPtr = std::unique_ptr<sectab_ait_t, Releaser<sectab_ait_t, sectab_ait_delete>>;
using SisPtr = std::unique_ptr<sectab_sis_t, Releaser<sectab_sis_t, sectab_sis_delete>>;
using Sections =
    std::unique_ptr<sectab_psi_section_t, Releaser<sectab_psi_section_t, sectab_DeletePSISections>>;

// A descriptor as tag and payload bytes.
struct RawDescriptor {
  uint8_t tag;
  Bytes data;
};

PatPtr make_pat();
// program_number 101 has versions 0 and 1 (an audio description track is added), 102 only 0.
PmtPtr make_pmt(uint16_t program_number, uint8_t version);
CatPtr make_cat();
// The running status change when the first service's evening news give way to the film.
RstPtr make_rst();
// The network (NIT actual: name, and for each multiplex a service list and the terrestrial
// delivery system), the services (SDT actual, version 1 renames the first service) and the
// bouquet (BAT).
NitPtr make_nit();
SdtPtr make_sdt(uint8_t version);
BatPtr make_bat();
// The selection information that a recording of the two services carries (SIT): the partial
// transport stream descriptor of the recording, each service running with its service descriptor.
SitPtr make_sit();
// The second service's application information: one HbbTV application over HTTP.
AitPtr make_ait();
// The discontinuity the recording marks once, at a change of the original transmission (DIT
// with transition_flag set).
using DitPtr = std::unique_ptr<sectab_dit_t, Releaser<sectab_dit_t, sectab_dit_delete>>;
DitPtr make_dit();
// EIT present/following (table_id 0x4E) of a service: the version counts the present events
// that have ended since the stream began. The record holds both events, as a receiver gathers
// them from sections 0 and 1.
uint8_t pf_version(uint16_t service_id, uint32_t ms);
EitPtr make_eit_pf(uint16_t service_id, uint8_t version);
// EIT schedule (table_id 0x50) of a service: its whole guide, in segments of three hours.
EitPtr make_eit_schedule(uint16_t service_id);
// TDT, and TOT with a local time offset, telling the time at a point of the stream.
TotPtr make_tdt(uint32_t ms);
TotPtr make_tot(uint32_t ms);
// SCTE 35 on the first program's PID 0x0104, tier 0xFFF, written with the typed generators: a
// splice_null heartbeat; a time_signal one second before the film, at the film's first frame,
// with a segmentation descriptor (Program Start, TI UPID); and one second before the break at
// kBreakMs a splice_insert (out of network, break_duration with auto_return) and a time_signal
// with a segmentation descriptor (Provider Advertisement Start, Ad-ID UPID kAdId).
// The 90 kHz clock of the first program at the first packet, and at a point of the stream.
inline constexpr uint64_t kStartPts = 0x123456789;
uint64_t pts_at(uint32_t ms);
inline constexpr uint32_t kBreakMs = 20000;
inline constexpr uint64_t kBreakDurationTicks = uint64_t{30} * 90000;
inline constexpr uint32_t kBreakEventId = 0x2001;
inline constexpr uint32_t kFilmSegmentationEventId = 0x1002;
inline constexpr uint32_t kAdSegmentationEventId = 0x2002;
inline constexpr char kAdId[] = "ZDR0000001AD";
SisPtr make_splice_null();
SisPtr make_time_signal();
SisPtr make_splice_insert();
SisPtr make_advertisement_signal();
// The records the commands and descriptors above are generated from.
sectab_segmentation_dr_t film_start_segmentation();
sectab_splice_insert_t break_insert();
sectab_segmentation_dr_t advertisement_segmentation();

// ---- ATSC PSIP, as plain records -------------------------------------------------------------
struct AtscMgtTable {
  uint16_t type;
  uint16_t pid;
  uint8_t version;
  uint32_t number_bytes;
  std::vector<RawDescriptor> descriptors;
};
struct AtscMgt {
  uint8_t version;
  std::vector<AtscMgtTable> tables;
  std::vector<RawDescriptor> descriptors;
};
struct AtscChannel {
  uint8_t short_name[14];  // seven UTF-16 code units, most significant byte first
  uint16_t major, minor;
  uint8_t modulation;
  uint32_t carrier_frequency;
  uint16_t channel_tsid;
  uint16_t program_number;
  uint8_t etm_location;
  bool access_controlled, hidden, hide_guide;
  uint8_t service_type;
  uint16_t source_id;
  std::vector<RawDescriptor> descriptors;
};
struct AtscVct {
  uint8_t table_id;  // 0xC8, terrestrial
  uint16_t ts_id;
  uint8_t version;
  std::vector<AtscChannel> channels;
  std::vector<RawDescriptor> descriptors;
};
struct AtscStt {
  uint32_t system_time;
  uint8_t gps_utc_offset;
  uint16_t daylight_savings;
  std::vector<RawDescriptor> descriptors;
};
struct AtscEvent {
  uint16_t event_id;
  uint32_t start_time;
  uint8_t etm_location;
  uint32_t length_seconds;
  Bytes title;  // a multiple_string_structure
  std::vector<RawDescriptor> descriptors;
};
struct AtscEit {
  uint16_t source_id;
  uint8_t version;
  std::vector<AtscEvent> events;
};
struct AtscEtt {
  uint16_t extension;  // ETT_table_id_extension
  uint8_t version;
  uint32_t etm_id;
  Bytes text;  // a multiple_string_structure
};

struct AtscRatingValue {
  Bytes abbrev;  // multiple_string_structures
  Bytes value;
};
struct AtscRatingDimension {
  Bytes name;  // a multiple_string_structure
  bool graduated_scale;
  std::vector<AtscRatingValue> values;
};
struct AtscRrt {
  uint8_t rating_region;
  uint8_t version;
  Bytes region_name;  // a multiple_string_structure
  std::vector<AtscRatingDimension> dimensions;
};

// A cable emergency alert (SCTE 18), with one location and one exception of each kind.
struct CableAlert {
  uint8_t sequence_number;
  uint16_t event_id;
  char originator[4];  // three ASCII characters
  const char* event_code;
  Bytes nature_of_activation;  // a multiple_string_structure
  uint8_t time_remaining;
  uint32_t start_time;  // GPS seconds
  uint16_t duration_minutes;
  uint8_t priority;
  uint16_t details_major, details_minor;
  Bytes alert_text;  // a multiple_string_structure
  uint8_t state_code;
  uint16_t county_code;
  uint16_t exception_major, exception_minor, exception_oob_source;
};

// An ATSC multiple_string_structure of one string, uncompressed, mode 0 (Latin), in segments
// of at most 255 bytes.
Bytes atsc_text(const char iso_639[3], const char* text);

AtscVct atsc_tvct();
// The rating region table of region 1 (the United States, ATSC A/65 annex): one graduated
// dimension with a few of its values, as a receiver's parental control shows them.
AtscRrt atsc_rrt();
// A required weekly test of the emergency alert system, sent once on the PSIP base PID.
CableAlert cable_alert();
AtscStt atsc_stt(uint32_t ms);
AtscEit atsc_eit(uint16_t source_id);
// Every event text of the EIT-0 events whose ETM_location says it is in the ETT-0 PID.
std::vector<AtscEtt> atsc_etts();
// The MGT announces the tables above, with their sizes as the writer lays them out.
AtscMgt atsc_mgt();

// ---- When each table is sent -----------------------------------------------------------------
enum class TableKind {
  Pat,
  Pmt,
  Cat,
  Rst,
  Nit,
  Sdt,
  Bat,
  EitPf,
  EitSchedule,
  Tdt,
  Tot,
  SpliceNull,
  TimeSignal,
  SpliceInsert,
  AdvertisementSignal,
  Mgt,
  Tvct,
  Stt,
  AtscEit,
  AtscEtt,
  Sit,
  Dit,
  Rrt,
  CableAlert,
  Ait,
};

// One sending of one table. key tells tables of one kind apart: the program_number of a PMT,
// the service_id of a DVB EIT, the source_id of an ATSC EIT, the ETT_table_id_extension of an
// ETT; 0 otherwise.
struct Emission {
  uint32_t at_ms;
  TableKind kind;
  uint16_t pid;
  uint16_t key;
  uint8_t version;
};

// Every sending of every table during the stream, in time order.
std::vector<Emission> plan();

// The sections of one emission, built with the library's generators (or, for ATSC, with
// psip_writer.h). p_sectab receives the generators' messages.
Sections sections_for(sectab_t* p_sectab, const Emission& emission);

// The whole stream: plan() multiplexed into 188-byte packets, the same bytes on every run.
Bytes write_stream();

}  // namespace zdsample
