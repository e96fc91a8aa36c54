// The Running Status Table (ETSI EN 300 468 5.2.7): decoder and generator. Every section is a
// complete table of its own, delivered as it arrives, repeated or not: the flow has no header
// comparison and no repeat suppression.
#include <zederi9/tables/rst.h>

#include <cstdlib>

#include "internal/byte_reader.h"
#include "internal/c_alloc.h"
#include "internal/gather.h"
#include "internal/section_chain.h"

namespace {

// Turns short-form running status sections into linked lists of events and writes such a list back
// as one section. On the receiving side, attaching registers the decoder and each gathered section
// runs through a fixed series of steps: check, discontinuity, store, completion. RstTraits gives
// those shared steps the functions that test a section, make a table, fill it and release it. A
// table owns its events, so emptying or deleting it frees them.
constexpr const char* kSource = "tables/rst";
constexpr const char* kEncoder = "RST encoder";
constexpr uint8_t kTableId = 0x71;
constexpr int kSectionSize = 1024;
constexpr size_t kEntrySize = 9;  // at most 113 entries: 3 + 113 * 9 = 1020 bytes

struct RstTraits {
  using Table = sectab_rst_t;
  using Decoder = sectab_rst_decoder_t;
  static constexpr zd::Attachment kAttachment = zd::Attachment::direct;
  // The leading :: is needed: a bare kSource here would name the member being declared, not the
  // constant above.
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "RST decoder";
  static constexpr auto kCallback = &Decoder::pf_rst_callback;
  static constexpr auto kBuilding = &Decoder::p_building_rst;
  static constexpr const char* kCallbackAssert = "p_rst_decoder->pf_rst_callback";
  static constexpr const char* kSectionsAssert = "p_rst_decoder->p_sections == NULL";
  static constexpr sectab_gather_cb kGather = &sectab_rst_sections_gather;

  // The RST's own header check: a short-form section with table_id 0x71.
  static bool check(sectab_t* h, sectab_psi_section_t* s) {
    // The section is only inspected here. Returning false leaves it to gather, which deletes it.
    if (s->i_table_id != kTableId) {
      ZD_ERROR(h, kSpeaker, "invalid section (table_id == 0x%02x expected 0x%02x)", s->i_table_id,
               kTableId);
      return false;
    }
    if (s->b_syntax_indicator) {
      ZD_ERROR(h, kSpeaker, "invalid section (section_syntax_indicator != 0)");
      return false;
    }
    // A short-form header has no current_next_indicator, so the message prints a constant 1 in its
    // place.
    ZD_DEBUG(h, kSpeaker, "Table version %2d, i_extension %5d, section %3d up to %3d, current %1d",
             s->i_version, s->i_extension, s->i_number, s->i_last_number, 1);
    return true;
  }
  // Both arguments go unused because the table carries no header fields, only its event list.
  static Table* make(const sectab_psi_section_t&, const Decoder&) { return sectab_rst_new(); }
  static void release(Table* rst) { sectab_rst_delete(rst); }
  static bool decode(sectab_t*, Table* rst, sectab_psi_section_t* chain) {
    sectab_rst_sections_decode(rst, chain);
    return true;
  }
};
static_assert(zd::same_base_layout<sectab_rst_decoder_t>());
static_assert(zd::DirectTraits<RstTraits>);

// The preconditions, the header check, the discontinuity step, the store step and completion,
// with no comparison and no repeat test: a short-form section is section 0 of 0 and completes its
// table at once.
void gather(sectab_t* h, sectab_psi_section_t* s) {
  // The decoder is tested first because check_step needs one. A refused section is still owned by
  // this function and has to be deleted before returning.
  sectab_rst_decoder_t* d = zd::direct_decoder<RstTraits>(h);
  if (d == nullptr || !zd::check_step<RstTraits>(h, d, s)) {
    sectab_DeletePSISections(s);
    return;
  }
  zd::discontinuity_step<RstTraits>(h, *d);
  // The number is copied before store_step takes the section over; s is not touched after that
  // call. For the same reason a failed store returns without deleting anything here.
  const uint8_t number = s->i_number;
  if (!zd::store_step<RstTraits>(h, *d, s)) return;
  zd::complete_step<RstTraits>(h, *d, number);
}

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------------------------
// Records

SECTAB_API void sectab_rst_init(sectab_rst_t* p_rst) {
  // The list head is overwritten without being freed, so a table that already holds events must go
  // through sectab_rst_empty first.
  if (!ZD_CHECK(kSource, p_rst)) return;
  p_rst->p_first_event = nullptr;
}

SECTAB_API sectab_rst_t* sectab_rst_new(void) {
  sectab_rst_t* rst = zd::plain<sectab_rst_t>();
  if (rst != nullptr) sectab_rst_init(rst);
  return rst;
}

SECTAB_API void sectab_rst_empty(sectab_rst_t* p_rst) {
  if (p_rst == nullptr) return;
  // No release function is passed, since an event owns nothing beyond its own memory. Resetting
  // the head afterwards makes a second call harmless.
  zd::free_list(p_rst->p_first_event);
  p_rst->p_first_event = nullptr;
}

SECTAB_API void sectab_rst_delete(sectab_rst_t* p_rst) {
  // A null table is accepted: emptying returns at once and std::free ignores null.
  sectab_rst_empty(p_rst);
  std::free(p_rst);
}

SECTAB_API sectab_rst_event_t* sectab_rst_event_add(sectab_rst_t* p_rst, uint16_t i_ts_id,
                                                    uint16_t i_orig_network_id,
                                                    uint16_t i_service_id, uint16_t i_event_id,
                                                    uint8_t i_running_status) {
  // The returned event stays the property of the table and must not be freed by the caller. The
  // status is stored as given, without masking.
  if (p_rst == nullptr) return nullptr;
  sectab_rst_event_t* event = zd::plain<sectab_rst_event_t>();
  if (event == nullptr) return nullptr;
  *event = {i_ts_id, i_orig_network_id, i_service_id, i_event_id, i_running_status, nullptr};
  zd::append_tail(p_rst->p_first_event, event);
  return event;
}

// ---------------------------------------------------------------------------------------------
// Decoding: 9-byte entries; trailing bytes shorter than an entry are ignored.

SECTAB_API void sectab_rst_sections_decode(sectab_rst_t* p_rst, sectab_psi_section_t* p_section) {
  for (sectab_psi_section_t* s = p_section; s != nullptr; s = s->p_next) {
    zd::Reader in = zd::payload_of(*s);
    // With 20 bytes of payload, two entries are read and the last 2 bytes are left alone.
    while (in.has(kEntrySize)) {
      const uint16_t ts_id = in.u16();
      const uint16_t network_id = in.u16();
      const uint16_t service_id = in.u16();
      const uint16_t event_id = in.u16();
      const uint8_t running_status = in.u8() & 0x07u;
      // All 9 bytes have been consumed by now, so an event that cannot be allocated is lost
      // without shifting the entries after it.
      sectab_rst_event_add(p_rst, ts_id, network_id, service_id, event_id, running_status);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Generation: one section; entries beyond its capacity are left out without a message.

SECTAB_API sectab_psi_section_t* sectab_rst_sections_generate(sectab_t* p_sectab,
                                                              sectab_rst_t* p_rst) {
  if (!ZD_CHECK(kSource, p_rst)) return nullptr;
  // Extension and version are passed as 0 because a short-form header has no room for them.
  zd::SectionChain chain(p_sectab, kEncoder, {kTableId, false, false, 0, 0, true}, kSectionSize,
                         zd::kSectionAllocFailed);
  // The section is opened before the list is looked at, so an empty table still yields a section
  // with no entries.
  if (!chain.open()) return nullptr;
  for (const sectab_rst_event_t* e = p_rst->p_first_event; e != nullptr; e = e->p_next) {
    // Room is tested for a whole entry, so none is ever cut. After 113 entries fewer than 9 bytes
    // remain and the loop stops.
    if (chain.out().room() < kEntrySize) break;
    zd::SectionWriter& out = chain.out();
    out.put16(e->i_ts_id);
    out.put16(e->i_orig_network_id);
    out.put16(e->i_service_id);
    out.put16(e->i_event_id);
    // The five upper bits are set to ones, so status 4 is written as 0xFC and the decoder's 0x07
    // mask gives 4 back. A stored value above 7 keeps only its low three bits: 0x0B goes out as
    // 0xFB, which reads as 3.
    out.put8(0xF8u | e->i_running_status);
  }
  return chain.finish();
}

// ---------------------------------------------------------------------------------------------
// Attachment and gathering

SECTAB_API bool sectab_rst_attach(sectab_t* p_sectab, sectab_rst_callback pf_callback,
                                  void* p_cb_data) {
  return zd::attach_direct<RstTraits>(p_sectab, pf_callback, p_cb_data);
}

SECTAB_API void sectab_rst_detach(sectab_t* p_sectab) { zd::detach_direct<RstTraits>(p_sectab); }

SECTAB_API void sectab_rst_sections_gather(sectab_t* p_sectab, sectab_psi_section_t* p_section) {
  gather(p_sectab, p_section);
}

}  // extern "C"
