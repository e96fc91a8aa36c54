// Per-table test adapters for the typed gathering suites.
//
// A case tells the suites how to attach its table, how to build a section of it that carries a
// marker (a small number that comes back in the delivered table, so a test sees which sections,
// and which copy of a section, were decoded, and in what order), and the table's own messages.
// Adding a table: write its case here (or in a header of its family, such as dvb_si_cases.h)
// with its ZD_CASE_FOR line; the lists at the end are made from the table list.
//
//   using Table;                                   the table record
//   kName, kSpeaker                                "PAT", "PAT decoder"
//   kDemux                                         attached through the demultiplexer
//   kPid, kTableId, kExtension                     where its sections travel and its key
//   kForeignTableId                                a table_id that its decoder rejects
//   kVersionDiffers, kLastSectionDiffers           its header comparison messages, exactly
//   static bool attach(h, sink, with_callback, table_id, extension)
//   static void detach(h, table_id, extension)
//   static Bytes section(const Section&)           a valid section of the table
//   static Delivery summary(const Table&)
//   static void release(Table*)
//   demux cases also: static std::string already(table_id, extension), no_such(table_id, extension)
//   kVersionedScenarios = false                    left out of the versioned scenarios
#pragma once

#include <gtest/gtest.h>
#include <zederi9/zederi9.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "support/support.h"

namespace zdcases {

using zdtest::Bytes;

// What the suites see of a delivered table.
struct Delivery {
  int version = -1;
  bool current_next = false;
  std::vector<int> markers;  // in the order the table holds them
};
using Sink = std::vector<Delivery>;

// The arguments of a section a case builds.
struct Section {
  uint8_t version = 1;
  uint8_t number = 0;
  uint8_t last = 0;
  int marker = 1;  // 1 .. 250
  bool current_next = true;
  int table_id = -1;   // -1: the case's own
  int extension = -1;  // -1: the case's own
};

// The table callback every case registers: records the table and releases it.
template <class Case>
void record(void* sink, typename Case::Table* table) {
  static_cast<Sink*>(sink)->push_back(Case::summary(*table));
  Case::release(table);
}
template <class Case>
auto callback(bool with_callback) {
  return with_callback ? &record<Case> : nullptr;
}

template <class Case>
uint8_t table_id_of(const Section& s) {
  return static_cast<uint8_t>(s.table_id >= 0 ? s.table_id : Case::kTableId);
}
template <class Case>
uint16_t extension_of(const Section& s) {
  return static_cast<uint16_t>(s.extension >= 0 ? s.extension : Case::kExtension);
}
template <class Case>
Bytes long_form(const Section& s, const Bytes& payload) {
  zdtest::SectionSpec spec;
  spec.table_id = table_id_of<Case>(s);
  spec.extension = extension_of<Case>(s);
  spec.version = s.version;
  spec.current_next = s.current_next;
  spec.number = s.number;
  spec.last_number = s.last;
  spec.payload = payload;
  return zdtest::build_section(spec);
}

// Demultiplexed cases attach the demultiplexer first when the handle has none, and detach it
// with their last table.
inline void ensure_demux(sectab_t* h) {
  if (h->p_decoder == nullptr) sectab_AttachDemux(h, nullptr, nullptr);
}
inline void release_demux_when_empty(sectab_t* h) {
  auto* demux = reinterpret_cast<sectab_demux_t*>(h->p_decoder);
  if (demux != nullptr && demux->p_first_subdec == nullptr) sectab_DetachDemux(h);
}

// The case of each table of the table list: ZD_CASE_FOR(Case) after each case. The suites'
// type lists are made from the list, so a listed table without a case does not compile.
template <class Record>
struct CaseOf;
#define ZD_CASE_FOR(Case)      \
  template <>                  \
  struct CaseOf<Case::Table> { \
    using type = Case;         \
  }

// ---------------------------------------------------------------------------------------------

struct PatCase {
  using Table = sectab_pat_t;
  static constexpr const char* kName = "PAT";
  static constexpr const char* kSpeaker = "PAT decoder";
  static constexpr bool kDemux = false;
  static constexpr uint16_t kPid = 0x0000;
  static constexpr uint8_t kTableId = 0x00;
  static constexpr uint16_t kExtension = 0x0001;
  static constexpr uint8_t kForeignTableId = 0x02;
  static constexpr const char* kVersionDiffers =
      "ravizeduz error (PAT decoder): 'version_number' differs whereas no discontinuity has "
      "occured";
  static constexpr const char* kLastSectionDiffers =
      "ravizeduz error (PAT decoder): 'last_section_number' differs whereas no discontinuity has "
      "occured";

  static bool attach(sectab_t* h, Sink* sink, bool with_callback, uint8_t = kTableId,
                     uint16_t = kExtension) {
    return sectab_pat_attach(h, callback<PatCase>(with_callback), sink);
  }
  static void detach(sectab_t* h, uint8_t = kTableId, uint16_t = kExtension) {
    sectab_pat_detach(h);
  }
  // One program: program_number = marker, PID 0x100 + marker.
  static Bytes section(const Section& s) {
    return long_form<PatCase>(
        s, {0x00, static_cast<uint8_t>(s.marker), 0xE1, static_cast<uint8_t>(s.marker)});
  }
  static Delivery summary(const Table& t) {
    Delivery d{t.i_version, t.b_current_next, {}};
    for (auto* p = t.p_first_program; p; p = p->p_next) d.markers.push_back(p->i_number);
    return d;
  }
  static void release(Table* t) { sectab_pat_delete(t); }
};
ZD_CASE_FOR(PatCase);

struct PmtCase {
  using Table = sectab_pmt_t;
  static constexpr const char* kName = "PMT";
  static constexpr const char* kSpeaker = "PMT decoder";
  static constexpr bool kDemux = false;
  static constexpr uint16_t kPid = 0x0100;
  static constexpr uint8_t kTableId = 0x02;
  static constexpr uint16_t kExtension = 0x0007;  // program_number
  static constexpr uint8_t kForeignTableId = 0x00;
  static constexpr const char* kVersionDiffers =
      "ravizeduz error (PMT decoder): 'version_number' differs whereas no discontinuity has "
      "occured";
  static constexpr const char* kLastSectionDiffers =
      "ravizeduz error (PMT decoder): 'last_section_number' differs whereas no discontinuity has "
      "occured";

  static bool attach(sectab_t* h, Sink* sink, bool with_callback, uint8_t = kTableId,
                     uint16_t extension = kExtension) {
    return sectab_pmt_attach(h, extension, callback<PmtCase>(with_callback), sink);
  }
  static void detach(sectab_t* h, uint8_t = kTableId, uint16_t = kExtension) {
    sectab_pmt_detach(h);
  }
  // PCR_PID 0x100, no program descriptors, one stream whose PID is the marker.
  static Bytes section(const Section& s) {
    return long_form<PmtCase>(
        s, {0xE1, 0x00, 0xF0, 0x00, 0x1B, 0xE0, static_cast<uint8_t>(s.marker), 0xF0, 0x00});
  }
  static Delivery summary(const Table& t) {
    Delivery d{t.i_version, t.b_current_next, {}};
    for (auto* es = t.p_first_es; es; es = es->p_next) d.markers.push_back(es->i_pid);
    return d;
  }
  static void release(Table* t) { sectab_pmt_delete(t); }
};
ZD_CASE_FOR(PmtCase);

struct CatCase {
  using Table = sectab_cat_t;
  static constexpr const char* kName = "CAT";
  static constexpr const char* kSpeaker = "CAT decoder";
  static constexpr bool kDemux = false;
  static constexpr uint16_t kPid = 0x0001;
  static constexpr uint8_t kTableId = 0x01;
  static constexpr uint16_t kExtension = 0x0000;
  static constexpr uint8_t kForeignTableId = 0x00;
  static constexpr const char* kVersionDiffers =
      "ravizeduz error (CAT decoder): 'version_number' differs whereas no discontinuity has "
      "occured";
  static constexpr const char* kLastSectionDiffers =
      "ravizeduz error (CAT decoder): 'last_section_number' differs whereas no discontinuity has "
      "occured";

  static bool attach(sectab_t* h, Sink* sink, bool with_callback, uint8_t = kTableId,
                     uint16_t = kExtension) {
    return sectab_cat_attach(h, callback<CatCase>(with_callback), sink);
  }
  static void detach(sectab_t* h, uint8_t = kTableId, uint16_t = kExtension) {
    sectab_cat_detach(h);
  }
  // One CA_descriptor whose first data byte is the marker.
  static Bytes section(const Section& s) {
    return long_form<CatCase>(s, {0x09, 0x04, static_cast<uint8_t>(s.marker), 0x00, 0xE1, 0x23});
  }
  static Delivery summary(const Table& t) {
    Delivery d{t.i_version, t.b_current_next, {}};
    for (auto* x = t.p_first_descriptor; x; x = x->p_next) d.markers.push_back(x->p_data[0]);
    return d;
  }
  static void release(Table* t) { sectab_cat_delete(t); }
};
ZD_CASE_FOR(CatCase);

struct RstCase {
  using Table = sectab_rst_t;
  static constexpr const char* kName = "RST";
  static constexpr const char* kSpeaker = "RST decoder";
  static constexpr bool kDemux = false;
  static constexpr uint16_t kPid = 0x0013;
  static constexpr uint8_t kTableId = 0x71;
  static constexpr uint16_t kExtension = 0x0000;
  static constexpr uint8_t kForeignTableId = 0x70;
  static constexpr bool kCompletesEachSection = true;

  static bool attach(sectab_t* h, Sink* sink, bool with_callback, uint8_t = kTableId,
                     uint16_t = kExtension) {
    return sectab_rst_attach(h, callback<RstCase>(with_callback), sink);
  }
  static void detach(sectab_t* h, uint8_t = kTableId, uint16_t = kExtension) {
    sectab_rst_detach(h);
  }
  // A short-form section of one entry whose event_id is the marker.
  static Bytes section(const Section& s) {
    zdtest::SectionSpec spec;
    spec.table_id = table_id_of<RstCase>(s);
    spec.syntax = false;
    spec.payload = {0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, static_cast<uint8_t>(s.marker), 0xFC};
    return zdtest::build_section(spec);
  }
  static Delivery summary(const Table& t) {
    Delivery d{0, true, {}};
    for (auto* e = t.p_first_event; e; e = e->p_next) d.markers.push_back(e->i_event_id);
    return d;
  }
  static void release(Table* t) { sectab_rst_delete(t); }
};
ZD_CASE_FOR(RstCase);

// ---------------------------------------------------------------------------------------------
// Shared by the cases of tables under the demultiplexer

// The text of a message with a table_id and an extension.
inline std::string key_message(const char* format, unsigned table_id, unsigned extension) {
  char text[160];
  std::snprintf(text, sizeof text, format, table_id, extension);
  return text;
}

// What a demultiplexed case derives from its table's functions and its message formats
// (kAlready, kNoSuch, which take the table_id and the extension; a table keyed by table_id alone
// names extension 0).
template <class Self, class T, auto Attach, auto Detach, auto Delete>
struct DemuxFunctions {
  using Table = T;
  static constexpr bool kDemux = true;
  static bool attach(sectab_t* h, Sink* sink, bool with_callback, uint8_t table_id = Self::kTableId,
                     uint16_t extension = Self::kExtension) {
    ensure_demux(h);
    return Attach(h, table_id, extension, callback<Self>(with_callback), sink);
  }
  static void detach(sectab_t* h, uint8_t table_id = Self::kTableId,
                     uint16_t extension = Self::kExtension) {
    Detach(h, table_id, extension);
    release_demux_when_empty(h);
  }
  static void release(Table* t) { Delete(t); }
  static std::string already(uint8_t table_id, uint16_t extension) {
    return key_message(Self::kAlready, table_id, Self::kKeyedByTableIdOnly ? 0 : extension);
  }
  static std::string no_such(uint8_t table_id, uint16_t extension) {
    return key_message(Self::kNoSuch, table_id, Self::kKeyedByTableIdOnly ? 0 : extension);
  }
};

// The messages of a speaker for a version_number or last_section_number that changes midway.
#define ZD_CASE_MESSAGES(speaker)                                                                \
  static constexpr const char* kSpeaker = speaker;                                               \
  static constexpr const char* kVersionDiffers = "ravizeduz error (" speaker                     \
                                                 "): 'version_number' differs whereas no "       \
                                                 "discontinuity has occured";                    \
  static constexpr const char* kLastSectionDiffers = "ravizeduz error (" speaker                 \
                                                     "): 'last_section_number' differs whereas " \
                                                     "no discontinuity has occured"

}  // namespace zdcases

// The demultiplexed test table, and the service information tables.
#include "framework/dvb_si_cases.h"
#include "framework/fake_demux_table.h"
// The splice information section and the ATSC PSIP tables.
#include "framework/atsc_scte_cases.h"

namespace zdcases {

// How a case differs from the common rules (dvb_si_cases.h lists the members).
template <class Case>
constexpr bool restarts_on_discontinuity() {
  if constexpr (requires { Case::kRestartsOnDiscontinuity; })
    return Case::kRestartsOnDiscontinuity;
  else
    return true;
}
// Whether every section is a complete table of its own (kCompletesEachSection): the RST's
// sections, the splice information sections, the TDT/TOT.
template <class Case>
constexpr bool completes_each_section() {
  if constexpr (requires { Case::kCompletesEachSection; })
    return Case::kCompletesEachSection;
  else
    return false;
}

// Whether a case takes part in the versioned scenarios (kVersionedScenarios, true unless
// said): not a table whose every section is complete, nor one whose record keeps one section
// (the ATSC ETT) or that is delivered whenever its bytes change (the ATSC STT).
template <class Case>
constexpr bool versioned_scenarios() {
  if constexpr (requires { Case::kVersionedScenarios; })
    return Case::kVersionedScenarios;
  else
    return !completes_each_section<Case>();
}

// The suites' type lists: the case of every table of the list, and the stand-in table.
template <class... Case>
struct CaseList {};
#define ZEDERI9_TABLE(name, record, ...) , typename CaseOf<record>::type
template <class First, class... Rest>
CaseList<Rest...> drop_first(CaseList<First, Rest...>);
using ListedCases = decltype(drop_first(CaseList<void
#include <zederi9/tables.def>
                                                 >{}));

template <class... Case>
::testing::Types<Case...> as_types(std::tuple<Case...>);
template <bool Keep, class Case>
using KeepIf = std::conditional_t<Keep, std::tuple<Case>, std::tuple<>>;
template <class... Case>
auto all_of(CaseList<Case...>) -> decltype(as_types(std::tuple<FakeDemuxCase, Case...>{}));
template <class... Case>
auto versioned_of(CaseList<Case...>) -> decltype(as_types(
    std::tuple_cat(std::declval<KeepIf<true, FakeDemuxCase>>(),
                   std::declval<KeepIf<versioned_scenarios<Case>(), Case>>()...)));
template <class... Case>
auto demux_of(CaseList<Case...>) -> decltype(as_types(
    std::tuple_cat(std::declval<KeepIf<true, FakeDemuxCase>>(),
                   std::declval<KeepIf<versioned_scenarios<Case>() && Case::kDemux, Case>>()...)));

// Tables that gather by versions: every scenario of the versioned suite.
using VersionedCases = decltype(versioned_of(ListedCases{}));
// Every table: the attachment scenarios.
using AllCases = decltype(all_of(ListedCases{}));
// Tables under the demultiplexer keyed by (table_id, extension) that gather by versions: keys,
// their messages, the shared discontinuity flag.
using DemuxCases = decltype(demux_of(ListedCases{}));

}  // namespace zdcases
