// The cable emergency alert of SCTE 18 (table_id 0xD8): decoder under the demultiplexer. An
// alert is one section; its texts are kept as transmitted.
#include <zederi9/tables/scte18_ea.h>

#include <cstdlib>
#include <cstring>

#include "internal/c_alloc.h"
#include "internal/gather.h"
#include "tables/atsc_psip.h"

namespace {

// Decodes a cable emergency alert section into a sectab_scte18_ea_t and hands it on through the
// demultiplexer's gathering code. A section is first measured by alert_fits, then read field by
// field by sectab_scte18_DecodeEASections, which fills the text, the location and exception lists
// and the descriptors. The two walk the same layout, so a change to one has to be matched in the
// other. The alert owns its text buffer and its lists, and emptying or deleting it releases them.
constexpr const char* kSource = "tables/scte18_ea";
constexpr uint8_t kTableId = 0xD8;
// alert_message_time_remaining up to audio_OOB_source_ID.
constexpr size_t kTimesAndChannels = 17;
constexpr size_t kLocationSize = 3;
constexpr size_t kExceptionSize = 5;

// Internal, not exported.
void sectab_scte18_GatherEASections(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                    sectab_psi_section_t* p_section);
// Declared ahead because EaTraits refers to these functions, while the body of the gathering one
// needs EaTraits to be complete.
void sectab_scte18_DecodeEASections(sectab_scte18_ea_t* p_ea, sectab_psi_section_t* p_section);

// Whether the alert lies within the section, up to and including descriptors_length: every
// length and count is checked against what remains before the part it announces (the
// descriptor loop itself is cut at the end of the section, as in the other PSIP tables).
bool alert_fits(zd::Reader in) {
  // The reader is received by value, so measuring does not move the caller's position and decoding
  // can start again from the first byte.
  in.skip(1 + 2 + 3);  // protocol_version, EAS_event_ID, EAS_originator_code
  in.skip(in.u8());    // EAS_event_code
  in.skip(in.u8());    // nature_of_activation_text
  // These are the fields decoded from i_time_remaining to i_audio_oob_source_id: 1 + 4 + 2 + 2 + 2
  // + 2 + 2 + 2 = 17 bytes.
  in.skip(kTimesAndChannels);
  in.skip(in.u16());  // alert_text
  // The counts are single bytes, so this part spans at most 3 * 255 = 765 bytes and the next at
  // most 5 * 255 = 1275; neither product can overflow.
  in.skip(kLocationSize * in.u8());
  in.skip(kExceptionSize * in.u8());
  in.u16();  // descriptors_length
  // One test at the end is enough only because the reader remembers a failure from any earlier
  // step.
  return !in.failed();
}

struct EaTraits : zd::atsc::Traits {
  using Table = sectab_scte18_ea_t;
  using Decoder = sectab_scte18_ea_decoder_t;
  // Qualified with :: so that it takes the file's constant and not the member being declared.
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "SCTE 18 EA decoder";
  static constexpr const char* kDetachSpeaker = "SCTE 18 EA Decoder";
  static constexpr const char* kAlreadyMessage = zd::atsc::kAlreadyDecoder;
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such EA decoder (table_id == 0x%02x,extension == 0x%04x)";
  static constexpr zd::TableIds kTableIds{kTableId};
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_ea_callback;
  static constexpr auto kCurrent = &Decoder::current_ea;
  static constexpr auto kBuilding = &Decoder::p_building_ea;
  static constexpr const char* kCallbackAssert = "p_ea_decoder->pf_ea_callback";
  static constexpr const char* kSectionsAssert = "p_ea_decoder->p_sections == NULL";
  static constexpr sectab_demux_gather_cb kGather = &sectab_scte18_GatherEASections;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_scte18_DetachEA;

  // The header check, then the alert's own lengths: a section cut inside the alert is refused.
  static bool check(sectab_t* h, sectab_psi_section_t* s) {
    // The header is checked before the payload is measured, so the lengths are interpreted only in
    // a section that has the alert's table_id.
    if (!sectab_CheckPSISection(h, s, kTableId, kSpeaker)) return false;
    if (alert_fits(zd::payload_of(*s))) return true;
    ZD_ERROR(h, kSpeaker, "EA runs past its section (%d bytes) !!!", static_cast<int>(s->i_length));
    return false;
  }
  // Only header values are set here; the body of the alert is filled in later by decode.
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    return sectab_scte18_NewEA(s.i_table_id, s.i_extension, s.i_version, s.b_current_next);
  }
  static void release(Table* ea) { sectab_scte18_DeleteEA(ea); }
  static bool decode(sectab_t*, Table* ea, sectab_psi_section_t* chain) {
    sectab_scte18_DecodeEASections(ea, chain);
    return true;
  }
};
static_assert(zd::same_base_layout<sectab_scte18_ea_decoder_t>());
static_assert(zd::DemuxTraits<EaTraits>);

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records

extern "C" {

SECTAB_API void sectab_scte18_InitEA(sectab_scte18_ea_t* p_ea, uint8_t i_table_id,
                                     uint16_t i_extension, uint8_t i_version, bool b_current_next) {
  if (!ZD_CHECK(kSource, p_ea)) return;
  // Zeroing the whole record leaves pointers null and lengths 0, so an alert can be emptied or
  // deleted before anything is decoded into it. Nothing is freed, so a filled alert has to be
  // emptied before it is initialised again.
  std::memset(p_ea, 0, sizeof *p_ea);
  p_ea->i_table_id = i_table_id;
  p_ea->i_extension = i_extension;
  p_ea->i_version = i_version;
  p_ea->b_current_next = b_current_next;
}

SECTAB_API sectab_scte18_ea_t* sectab_scte18_NewEA(uint8_t i_table_id, uint16_t i_extension,
                                                   uint8_t i_version, bool b_current_next) {
  sectab_scte18_ea_t* ea = zd::plain<sectab_scte18_ea_t>();
  if (ea != nullptr) sectab_scte18_InitEA(ea, i_table_id, i_extension, i_version, b_current_next);
  return ea;
}

SECTAB_API void sectab_scte18_EmptyEA(sectab_scte18_ea_t* p_ea) {
  if (p_ea == nullptr) return;
  // Only what the alert owns is released. The header values and the fixed fields keep their
  // contents.
  std::free(p_ea->p_alert_text);
  zd::free_list(p_ea->p_first_location);
  zd::free_list(p_ea->p_first_exception);
  sectab_DeleteDescriptors(p_ea->p_first_descriptor);
  p_ea->p_alert_text = nullptr;
  // Cleared together with the pointer, so that no length remains for a text that is gone.
  p_ea->i_alert_text_length = 0;
  p_ea->p_first_location = nullptr;
  p_ea->p_first_exception = nullptr;
  p_ea->p_first_descriptor = nullptr;
}

SECTAB_API void sectab_scte18_DeleteEA(sectab_scte18_ea_t* p_ea) {
  // Null is accepted, as both calls tolerate it.
  sectab_scte18_EmptyEA(p_ea);
  std::free(p_ea);
}

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------------------------
// Decoding of the first section of the chain (an alert is section 0 of 0), whose lengths the
// header check has found within it.

void read_locations(zd::Reader& in, sectab_scte18_ea_t& ea) {
  // Locations are appended at the tail and so keep their transmitted order.
  zd::TailLink<sectab_scte18_ea_location_t> locations(ea.p_first_location);
  const uint8_t count = in.u8();
  for (unsigned n = 0; n < count && in.has(kLocationSize); ++n) {
    auto* location = zd::plain<sectab_scte18_ea_location_t>();
    if (location == nullptr) return;
    const uint8_t state = in.u8();
    // The word packs two values: the top four bits and the low ten, with two bits between them
    // ignored. For example, 0x5C1F gives 5 and 31.
    const uint16_t county = in.u16();
    *location = {state, static_cast<uint8_t>(county >> 12), static_cast<uint16_t>(county & 0x03FFu),
                 nullptr};
    locations.append(location);
  }
}

void read_exceptions(zd::Reader& in, sectab_scte18_ea_t& ea) {
  zd::TailLink<sectab_scte18_ea_exception_t> exceptions(ea.p_first_exception);
  const uint8_t count = in.u8();
  for (unsigned n = 0; n < count && in.has(kExceptionSize); ++n) {
    auto* exception = zd::plain<sectab_scte18_ea_exception_t>();
    if (exception == nullptr) return;
    const bool in_band = zd::bit(in.u8(), 7);
    // Both words are read whichever form the entry has, so it always takes 5 bytes. With words
    // 0xFC07 and 0xFC02, an in-band entry yields channel 7, 2 and source 0, while an out-of-band
    // one yields channel 0, 0 and source 0xFC02.
    const uint16_t first = in.u16();
    const uint16_t second = in.u16();
    // In band: the major and minor channel numbers; out of band: 16 reserved bits, the source.
    *exception = {in_band, static_cast<uint16_t>(in_band ? first & 0x03FFu : 0),
                  static_cast<uint16_t>(in_band ? second & 0x03FFu : 0),
                  static_cast<uint16_t>(in_band ? 0 : second), nullptr};
    exceptions.append(exception);
  }
}

void sectab_scte18_DecodeEASections(sectab_scte18_ea_t* p_ea, sectab_psi_section_t* p_section) {
  if (p_ea == nullptr || p_section == nullptr) return;
  zd::Reader in = zd::payload_of(*p_section);
  // Measured again so that this function does not depend on its caller having done so. From here
  // up to descriptors_length the section is known to hold every announced byte.
  if (!alert_fits(in)) return;
  sectab_scte18_ea_t& ea = *p_ea;
  ea.i_protocol_version = in.u8();
  ea.i_event_id = in.u16();
  // The array's size decides how far the reader moves, so it has to equal the 3 bytes that
  // alert_fits skips for this field.
  in.copy(ea.i_originator_code, sizeof ea.i_originator_code);
  ea.i_event_code_length = in.u8();
  in.copy(ea.i_event_code, ea.i_event_code_length);
  ea.i_nature_of_activation_length = in.u8();
  in.copy(ea.i_nature_of_activation, ea.i_nature_of_activation_length);
  ea.i_time_remaining = in.u8();
  ea.i_event_start_time = in.u32();
  ea.i_event_duration = in.u16();
  // The priority is the low four bits of a 16-bit word: 0xFFF3 gives 3.
  ea.i_alert_priority = static_cast<uint8_t>(in.u16() & 0x0Fu);
  ea.i_details_oob_source_id = in.u16();
  // Channel numbers occupy the low ten bits, so 0xFC05 gives 5.
  ea.i_details_major_channel_number = in.u16() & 0x03FFu;
  ea.i_details_minor_channel_number = in.u16() & 0x03FFu;
  ea.i_audio_oob_source_id = in.u16();
  const uint16_t text_length = in.u16();
  // The text is consumed before any allocation is tried, so the reader stands at the locations
  // even if the copy below cannot be made.
  const uint8_t* text = in.bytes(text_length);
  // An empty text allocates nothing and leaves the pointer null.
  if (text_length != 0) {
    ea.p_alert_text = static_cast<uint8_t*>(std::malloc(text_length));
    if (ea.p_alert_text != nullptr) {
      std::memcpy(ea.p_alert_text, text, text_length);
      // The length is set only once the copy exists, so a nonzero length means that p_alert_text
      // can be read.
      ea.i_alert_text_length = text_length;
    }
  }
  // The lists and the descriptors have to be read in this order, because each part begins where
  // the previous one stopped.
  read_locations(in, ea);
  read_exceptions(in, ea);
  // 0x03FF masks the length word to its low ten bits, leaving out the reserved bits above them.
  zd::atsc::read_trailing_descriptors(
      in, 0x03FF, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
        zd::add_descriptor(ea.p_first_descriptor, tag, length, data);
      });
}

void sectab_scte18_GatherEASections(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                    sectab_psi_section_t* p_section) {
  zd::gather_demux<EaTraits>(p_sectab, p_decoder, p_section);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Attachment

extern "C" {

// The table_id and extension together identify the decoder, and the same pair has to be given to
// detach it.
SECTAB_API bool sectab_scte18_AttachEA(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                       sectab_scte18_ea_callback pf_callback, void* p_cb_data) {
  return zd::attach_demux<EaTraits>(p_sectab, i_table_id, i_extension, pf_callback, p_cb_data);
}

// EaTraits also holds this function's address as kDetach, so its signature has to stay that of
// sectab_demux_detach_cb.
SECTAB_API void sectab_scte18_DetachEA(sectab_t* p_sectab, uint8_t i_table_id,
                                       uint16_t i_extension) {
  zd::detach_demux<EaTraits>(p_sectab, i_table_id, i_extension);
}

}  // extern "C"
