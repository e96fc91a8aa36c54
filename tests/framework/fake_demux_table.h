// A table that exists only in the tests: attached through the demultiplexer, gathered by the
// engine's demultiplexed steps with SDT-like traits. It proves the demux vocabulary of the
// gathering engine before the service information tables use it.
#pragma once

#include <zederi9/zederi9.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "internal/gather.h"
#include "support/support.h"

namespace zdcases {
namespace fake {

// Wires a minimal table into the gathering engine and exposes it to the typed suites as one more
// case. Traits tells the engine where a decoder keeps its state, which header fields to compare,
// and how to make, fill and free a table; gather, detach and attach are thin wrappers that
// instantiate the engine with it. FakeDemuxCase builds one-byte sections whose marker travels
// through Traits::decode into i_markers and comes back out through summary. The demultiplexer has
// to exist before a decoder is attached, and is released only after the detach.
struct fake_table_t {
  uint8_t i_table_id;
  uint16_t i_extension;
  uint8_t i_version;
  bool b_current_next;
  int i_count;
  int i_markers[64];  // one per payload byte, in section order
};
typedef void (*fake_callback)(void* p_cb_data, fake_table_t* p_table);
struct fake_decoder_t {
  SECTAB_DECODER_COMMON
  fake_callback pf_fake_callback;
  void* p_cb_data;
  fake_table_t current_fake;
  fake_table_t* p_building_fake;
};

// Declared ahead of Traits, which stores their addresses; the definitions have to follow it
// because they instantiate the engine with the complete Traits.
void gather(sectab_t* h, sectab_decoder_t* d, sectab_psi_section_t* s);
void detach(sectab_t* h, uint8_t table_id, uint16_t extension);

struct Traits {
  using Table = fake_table_t;
  using Decoder = fake_decoder_t;
  static constexpr zd::Attachment kAttachment = zd::Attachment::demux;
  static constexpr const char* kSource = "tests/fake";
  static constexpr const char* kSpeaker = "FAKE decoder";
  static constexpr const char* kDetachSpeaker = "FAKE Decoder";
  static constexpr const char* kNoSuchMessage =
      "ravizeduz error (%s): No such FAKE decoder (table_id == 0x%02x,extension == 0x%02x)";
  static constexpr zd::TableIds kTableIds{0x42, 0x46};
  // The extension and version checks reach the table through member pointers, so make must copy
  // both fields from the section.
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::extension_check<&Table::i_extension>(zd::msg::kTsIdDiffers),
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_fake_callback;
  static constexpr auto kCurrent = &Decoder::current_fake;
  static constexpr auto kBuilding = &Decoder::p_building_fake;
  static constexpr const char* kCallbackAssert = "p_fake_decoder->pf_fake_callback";
  static constexpr const char* kSectionsAssert = "p_fake_decoder->p_sections == NULL";
  static constexpr zd::MissingSubdecoder kMissingSubdecoder =
      zd::MissingSubdecoder::assert_and_release_entry;
  static constexpr sectab_demux_gather_cb kGather = &gather;
  static constexpr sectab_demux_detach_cb kDetach = &detach;

  // Returns null when the allocation fails. The count starts at 0, which decode relies on when it
  // appends.
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    auto* t = static_cast<Table*>(std::calloc(1, sizeof(Table)));
    if (t) *t = {s.i_table_id, s.i_extension, s.i_version, s.b_current_next, 0, {}};
    return t;
  }
  // Pairs with the calloc in make, so a table must come from there.
  static void release(Table* t) { std::free(t); }
  // Appends the payload bytes of the whole chain in link order: two sections carrying 1 and 2 give
  // i_markers {1, 2} and i_count 2. Bytes past the 64th are dropped without an error, and the
  // result is still true.
  static bool decode(sectab_t*, Table* t, sectab_psi_section_t* chain) {
    for (auto* s = chain; s; s = s->p_next)
      for (const uint8_t* p = s->p_payload_start; p < s->p_payload_end && t->i_count < 64; ++p)
        t->i_markers[t->i_count++] = *p;
    return true;
  }
};
static_assert(zd::DemuxTraits<Traits>);

inline void gather(sectab_t* h, sectab_decoder_t* d, sectab_psi_section_t* s) {
  zd::gather_demux<Traits>(h, d, s);
}
inline void detach(sectab_t* h, uint8_t table_id, uint16_t extension) {
  zd::detach_demux<Traits>(h, table_id, extension);
}
inline bool attach(sectab_t* h, uint8_t table_id, uint16_t extension, fake_callback cb,
                   void* data) {
  return zd::attach_demux<Traits>(h, table_id, extension, cb, data);
}

}  // namespace fake

struct FakeDemuxCase {
  using Table = fake::fake_table_t;
  static constexpr const char* kName = "FAKE";
  static constexpr const char* kSpeaker = "FAKE decoder";
  static constexpr bool kDemux = true;
  static constexpr uint16_t kPid = 0x0011;
  static constexpr uint8_t kTableId = 0x42;
  static constexpr uint16_t kExtension = 0x0001;
  // Lies outside Traits::kTableIds.
  static constexpr uint8_t kForeignTableId = 0x4A;
  // Spelled out rather than taken from zd::msg, so editing the engine's constant does not change
  // the text expected here.
  static constexpr const char* kVersionDiffers =
      "ravizeduz error (FAKE decoder): 'version_number' differs whereas no discontinuity has "
      "occured";
  static constexpr const char* kLastSectionDiffers =
      "ravizeduz error (FAKE decoder): 'last_section_number' differs whereas no discontinuity has "
      "occured";

  static bool attach(sectab_t* h, Sink* sink, bool with_callback, uint8_t table_id = kTableId,
                     uint16_t extension = kExtension) {
    ensure_demux(h);
    // The sink travels as the callback's opaque data pointer, so it must outlive the attachment.
    return fake::attach(h, table_id, extension, callback<FakeDemuxCase>(with_callback), sink);
  }
  static void detach(sectab_t* h, uint8_t table_id = kTableId, uint16_t extension = kExtension) {
    fake::detach(h, table_id, extension);
    release_demux_when_empty(h);
  }
  static Bytes section(const Section& s) {
    // The marker is cut to one byte: 300 would come back as 44, so markers need to stay within 0
    // to 255.
    return long_form<FakeDemuxCase>(s, {static_cast<uint8_t>(s.marker)});
  }
  static Delivery summary(const Table& t) {
    Delivery d{t.i_version, t.b_current_next, {}};
    for (int i = 0; i < t.i_count; ++i) d.markers.push_back(t.i_markers[i]);
    return d;
  }
  static void release(Table* t) { fake::Traits::release(t); }
  static std::string already(uint8_t table_id, uint16_t extension) {
    char text[128];
    // %02x is a minimum width: extension 0x0001 prints as 0x01, 0x0ABC as 0xabc. Even with four
    // digits the text fits the 128 bytes.
    std::snprintf(text, sizeof text,
                  "ravizeduz error (FAKE decoder): Already a decoder for (table_id == 0x%02x,"
                  "extension == 0x%02x)",
                  table_id, extension);
    return text;
  }
  static std::string no_such(uint8_t table_id, uint16_t extension) {
    char text[128];
    std::snprintf(text, sizeof text,
                  "ravizeduz error (FAKE Decoder): No such FAKE decoder (table_id == 0x%02x,"
                  "extension == 0x%02x)",
                  table_id, extension);
    return text;
  }
};

}  // namespace zdcases
