// The Event Information Table of ATSC A/65 (table_id 0xCB): decoder. Distinct from the DVB EIT:
// other table_ids, another record, another decoder.
#include <zederi9/tables/atsc_eit.h>

#include <cstdlib>
#include <cstring>

#include "internal/c_alloc.h"
#include "internal/gather.h"
#include "tables/atsc_psip.h"

namespace {

// Decodes ATSC event tables from PSI sections into a record holding a list of events, each with
// its title and descriptors. EitTraits tells the shared demux templates how to check, create, fill
// and free this table; the attach, gather and detach functions only forward to those templates
// with it. Decoding walks a chain of sections and appends their events to one list. The table owns
// its events and an event owns its descriptors, so deleting the table frees everything below it.
constexpr const char* kSource = "tables/atsc_eit";
constexpr uint8_t kTableId = 0xCB;
// An event's fixed part before its title: event_id up to title_length.
constexpr size_t kEventHead = 10;
// descriptors_length, after the title.
constexpr size_t kLengthField = 2;

// Internal, not exported.
void sectab_atsc_GatherEITSections(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                   sectab_psi_section_t* p_section);
// Declared ahead because EitTraits uses both functions before their definitions.
void sectab_atsc_DecodeEITSections(sectab_atsc_eit_t* p_eit, sectab_psi_section_t* p_section);

// Binds the shared demux templates to this table: its record and decoder types, messages, header
// checks, callbacks and the functions below.
struct EitTraits : zd::atsc::Traits {
  using Table = sectab_atsc_eit_t;
  using Decoder = sectab_atsc_eit_decoder_t;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "ATSC EIT decoder";
  static constexpr const char* kDetachSpeaker = "ATSC EIT Decoder";
  static constexpr const char* kAlreadyMessage = zd::atsc::kAlreadyDecoder;
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such EIT decoder (table_id == 0x%02x,extension == 0x%04x)";
  static constexpr zd::TableIds kTableIds{kTableId};
  // The header fields compared with the table being built: source_id, version and last section
  // number, each with the message for a difference.
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::extension_check<&Table::i_source_id>(zd::msg::kTsIdDiffers),
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_eit_callback;
  // Pointers to members let the shared code reach this decoder's own fields without knowing its
  // type.
  static constexpr auto kCurrent = &Decoder::current_eit;
  static constexpr auto kBuilding = &Decoder::p_building_eit;
  static constexpr const char* kCallbackAssert = "p_eit_decoder->pf_eit_callback";
  static constexpr const char* kSectionsAssert = "p_eit_decoder->p_sections == NULL";
  static constexpr sectab_demux_gather_cb kGather = &sectab_atsc_GatherEITSections;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_atsc_DetachEIT;

  // The table_id_extension is the source_id: it serves as both.
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    return sectab_atsc_NewEIT(s.i_table_id, s.i_extension, s.i_version,
                              zd::atsc::protocol_version(s), s.i_extension, s.b_current_next);
  }
  static void release(Table* eit) { sectab_atsc_DeleteEIT(eit); }
  // Reports success for any chain: malformed events shorten the list instead of rejecting the
  // table.
  static bool decode(sectab_t*, Table* eit, sectab_psi_section_t* chain) {
    sectab_atsc_DecodeEITSections(eit, chain);
    return true;
  }
};
// The gather function receives this decoder as a sectab_decoder_t, so the build stops if the two
// layouts disagree.
static_assert(zd::same_base_layout<sectab_atsc_eit_decoder_t>());
static_assert(zd::DemuxTraits<EitTraits>);

// Handed to free_list, so that an event's descriptors go before the event.
void release_event(sectab_atsc_eit_event_t* event) {
  sectab_DeleteDescriptors(event->p_first_descriptor);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records

extern "C" {

SECTAB_API void sectab_atsc_InitEIT(sectab_atsc_eit_t* p_eit, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_version,
                                    uint8_t i_protocol_version, uint16_t i_source_id,
                                    bool b_current_next) {
  if (!ZD_CHECK(kSource, p_eit)) return;
  p_eit->i_table_id = i_table_id;
  p_eit->i_extension = i_extension;
  p_eit->i_version = i_version;
  p_eit->b_current_next = b_current_next;
  p_eit->i_source_id = i_source_id;
  p_eit->i_protocol_version = i_protocol_version;
  // The list head is overwritten without freeing anything, so a table that already has events
  // needs sectab_atsc_EmptyEIT first.
  p_eit->p_first_event = nullptr;
}

SECTAB_API sectab_atsc_eit_t* sectab_atsc_NewEIT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_version, uint8_t i_protocol_version,
                                                 uint16_t i_source_id, bool b_current_next) {
  sectab_atsc_eit_t* eit = zd::plain<sectab_atsc_eit_t>();
  // InitEIT also sets the null list head that EmptyEIT and DeleteEIT rely on.
  if (eit != nullptr)
    sectab_atsc_InitEIT(eit, i_table_id, i_extension, i_version, i_protocol_version, i_source_id,
                        b_current_next);
  return eit;
}

SECTAB_API void sectab_atsc_EmptyEIT(sectab_atsc_eit_t* p_eit) {
  if (p_eit == nullptr) return;
  zd::free_list(p_eit->p_first_event, release_event);
  // Leaves a valid empty table, so a later delete or a second empty finds no freed events. The
  // header fields stay as they were.
  p_eit->p_first_event = nullptr;
}

SECTAB_API void sectab_atsc_DeleteEIT(sectab_atsc_eit_t* p_eit) {
  sectab_atsc_EmptyEIT(p_eit);
  std::free(p_eit);
}

}  // extern "C"

namespace {

// Zero-filled, so that the title bytes past title_length read as zero.
sectab_atsc_eit_event_t* sectab_atsc_EITAddEvent(sectab_atsc_eit_t* p_eit, uint16_t i_event_id,
                                                 uint32_t i_start_time, uint8_t i_etm_location,
                                                 uint32_t i_length_seconds, uint8_t i_title_length,
                                                 const uint8_t* p_title) {
  sectab_atsc_eit_event_t* event = zd::zeroed<sectab_atsc_eit_event_t>();
  if (event == nullptr) return nullptr;
  event->i_event_id = i_event_id;
  event->i_start_time = i_start_time;
  event->i_etm_location = i_etm_location;
  event->i_length_seconds = i_length_seconds;
  event->i_title_length = i_title_length;
  // The guard keeps a null p_title out of memcpy, which does not allow one even for zero bytes.
  if (i_title_length != 0) std::memcpy(event->i_title, p_title, i_title_length);
  // Tail insertion keeps the events in the order of the sections and of the bytes within them.
  zd::append_tail(p_eit->p_first_event, event);
  return event;
}

sectab_descriptor_t* sectab_atsc_EITEventAddDescriptor(sectab_atsc_eit_event_t* p_event,
                                                       uint8_t i_tag, uint8_t i_length,
                                                       const uint8_t* p_data) {
  return zd::add_descriptor(p_event->p_first_descriptor, i_tag, i_length, p_data, kSource,
                            "p_event->p_first_descriptor");
}

// ---------------------------------------------------------------------------------------------
// Decoding: protocol_version, num_events_in_section, then the events. An event is read only when
// its fixed part, its title and its descriptors_length lie within the payload.

void sectab_atsc_DecodeEITSections(sectab_atsc_eit_t* p_eit, sectab_psi_section_t* p_section) {
  for (sectab_psi_section_t* s = p_section; s != nullptr; s = s->p_next) {
    zd::Reader in = zd::payload_of(*s);
    // A section too short for protocol_version and num_events is passed over, and the rest of the
    // chain is still decoded.
    if (!in.has(2)) continue;
    in.skip(1);  // protocol_version, taken when the table was made
    const uint8_t num_events = in.u8();
    // num_events is only an upper bound; the loop also ends once no full fixed part is left.
    for (unsigned n = 0; n < num_events && in.has(kEventHead); ++n) {
      // Peeked before anything is consumed: event_id 2, start_time 4, and the location and length
      // 3 bytes put title_length at offset 9.
      const uint8_t title_length = in.peek(kEventHead - 1);
      // A 20-byte title needs 10 + 20 + 2 = 32 bytes. With fewer, neither this event nor a later
      // one can be located, so the section ends here.
      if (!in.has(kEventHead + title_length + kLengthField)) break;
      // Keeps the 14-bit event_id and drops the two reserved bits above it.
      const uint16_t event_id = in.u16() & 0x3FFFu;
      const uint32_t start_time = in.u32();
      // Two reserved bits, a 2-bit ETM location and a 20-bit length in seconds: 0xD00E10 gives
      // location 1 and length 0xE10, or 3600 s.
      const uint32_t etm_and_length = in.u24();
      in.skip(1);  // title_length, read above
      // Points into the section's payload; sectab_atsc_EITAddEvent copies the bytes into the
      // event.
      const uint8_t* title = in.bytes(title_length);
      const uint16_t descriptors_length = in.len12();
      sectab_atsc_eit_event_t* event = sectab_atsc_EITAddEvent(
          p_eit, event_id, start_time, static_cast<uint8_t>(zd::bits(etm_and_length, 21, 20)),
          zd::bits(etm_and_length, 19, 0), title_length, title);
      // An event whose loop overruns the payload stays without descriptors, and ends the events.
      if (!in.has(descriptors_length)) break;
      // The loop is consumed even when the event could not be allocated, so the next event is
      // still read from its first byte.
      zd::atsc::read_descriptors(in.sub(descriptors_length),
                                 [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                                   if (event != nullptr)
                                     sectab_atsc_EITEventAddDescriptor(event, tag, length, data);
                                 });
    }
  }
}

void sectab_atsc_GatherEITSections(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                   sectab_psi_section_t* p_section) {
  // The function registered as EitTraits::kGather; the shared template does the collecting and
  // calls back into the traits.
  zd::gather_demux<EitTraits>(p_sectab, p_decoder, p_section);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Attachment

extern "C" {

SECTAB_API bool sectab_atsc_AttachEIT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                      sectab_atsc_eit_callback pf_callback, void* p_cb_data) {
  // i_extension is the source_id whose events are wanted.
  return zd::attach_demux<EitTraits>(p_sectab, i_table_id, i_extension, pf_callback, p_cb_data);
}

SECTAB_API void sectab_atsc_DetachEIT(sectab_t* p_sectab, uint8_t i_table_id,
                                      uint16_t i_extension) {
  // Takes the same table_id and source_id as the attach call.
  zd::detach_demux<EitTraits>(p_sectab, i_table_id, i_extension);
}

}  // extern "C"
