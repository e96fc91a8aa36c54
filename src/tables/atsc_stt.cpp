// The System Time Table of ATSC A/65 (table_id 0xCD): decoder. Keyed by table_id alone. The STT
// keeps its version while system_time runs on, so a section counts as already decoded only when
// it is byte for byte the one last delivered.
#include <zederi9/tables/atsc_stt.h>

#include <cstdlib>

#include "internal/c_alloc.h"
#include "internal/gather.h"
#include "tables/atsc_psip.h"

namespace {

constexpr const char* kSource = "tables/atsc_stt";
constexpr uint8_t kTableId = 0xCD;
// protocol_version, system_time, GPS_UTC_offset, daylight_savings.
constexpr size_t kFixedPart = 8;

// Internal, not exported.
void sectab_atsc_GatherSTTSections(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                   sectab_psi_section_t* p_section);
// SttTraits below takes the address of the gather function and calls the decode function, so both
// are declared before it. Their bodies come further down, after the record functions they rely on.
void sectab_atsc_DecodeSTTSections(sectab_atsc_stt_t* p_stt, sectab_psi_section_t* p_section);

// The shared templates attach_demux, detach_demux and gather_demux are driven by this type alone:
// it names the decoder's fields, the messages and the functions that create, fill and free a
// table. The RepeatsByteIdentical base points at p_delivered_section, the copy a new section is
// held against, because a version comparison would hide a changed system_time.
struct SttTraits : zd::atsc::Traits,
                   zd::RepeatsByteIdentical<&sectab_atsc_stt_decoder_t::p_delivered_section> {
  using Table = sectab_atsc_stt_t;
  using Decoder = sectab_atsc_stt_decoder_t;
  // The leading :: is needed. Inside the class a plain kSource would name the member being
  // declared, not the constant at the top.
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "ATSC STT decoder";
  static constexpr const char* kDetachSpeaker = "ATSC STT Decoder";
  static constexpr bool kKeyedByTableIdOnly = true;
  // Goes with the two formats below, which hold a single conversion, for table_id; "extension ==
  // 0x00" is literal text. Flag and formats have to change together, or the arguments no longer
  // match the conversions.
  static constexpr bool kMessagesNameTableIdOnly = true;
  static constexpr const char* kAlreadyMessage =
      ZD_ERROR_PREFIX "Already a decoder for (table_id == 0x%02x)";
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such STT decoder (table_id == 0x%02x,extension == 0x00)";
  static constexpr zd::TableIds kTableIds{kTableId};
  // The table_id_extension is not compared here, in line with the key being table_id alone.
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_stt_callback;
  static constexpr auto kCurrent = &Decoder::current_stt;
  static constexpr auto kBuilding = &Decoder::p_building_stt;
  static constexpr const char* kCallbackAssert = "p_stt_decoder->pf_stt_callback";
  static constexpr const char* kSectionsAssert = "p_stt_decoder->p_sections == NULL";
  static constexpr sectab_demux_gather_cb kGather = &sectab_atsc_GatherSTTSections;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_atsc_DetachSTT;

  // Only header values go in at this point; the time fields are filled by decode.
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    return sectab_atsc_NewSTT(s.i_table_id, s.i_extension, s.i_version, s.b_current_next);
  }
  static void release(Table* stt) { sectab_atsc_DeleteSTT(stt); }
  // Reports success whatever the payload held. A section too short for the fixed fields leaves
  // them as sectab_atsc_NewSTT set them up.
  static bool decode(sectab_t*, Table* stt, sectab_psi_section_t* chain) {
    sectab_atsc_DecodeSTTSections(stt, chain);
    return true;
  }
};
// Gathering receives a sectab_decoder_t pointer, while the traits name fields of
// sectab_atsc_stt_decoder_t. The build stops here if the part the two share no longer agrees.
static_assert(zd::same_base_layout<sectab_atsc_stt_decoder_t>());
static_assert(zd::DemuxTraits<SttTraits>);

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records

extern "C" {

// Overwrites the list head without freeing what it pointed to, so a record that already holds
// descriptors must go through sectab_atsc_EmptySTT first. The three time fields are left
// untouched.
SECTAB_API void sectab_atsc_InitSTT(sectab_atsc_stt_t* p_stt, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_version, bool b_current_next) {
  if (!ZD_CHECK(kSource, p_stt)) return;
  p_stt->i_table_id = i_table_id;
  p_stt->i_extension = i_extension;
  p_stt->i_version = i_version;
  p_stt->b_current_next = b_current_next;
  p_stt->p_first_descriptor = nullptr;
}

SECTAB_API sectab_atsc_stt_t* sectab_atsc_NewSTT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_version, bool b_current_next) {
  // Zeroed storage matters because sectab_atsc_InitSTT does not assign system_time, the GPS offset
  // or daylight_savings.
  sectab_atsc_stt_t* stt = zd::zeroed<sectab_atsc_stt_t>();
  if (stt != nullptr) sectab_atsc_InitSTT(stt, i_table_id, i_extension, i_version, b_current_next);
  return stt;
}

SECTAB_API void sectab_atsc_EmptySTT(sectab_atsc_stt_t* p_stt) {
  if (p_stt == nullptr) return;
  sectab_DeleteDescriptors(p_stt->p_first_descriptor);
  // With the head cleared, the record can be emptied again or given new descriptors without
  // touching freed memory.
  p_stt->p_first_descriptor = nullptr;
}

// Accepts null, since emptying returns early and free ignores it. The record itself must come from
// the heap; one living in the caller's own storage is only to be emptied.
SECTAB_API void sectab_atsc_DeleteSTT(sectab_atsc_stt_t* p_stt) {
  sectab_atsc_EmptySTT(p_stt);
  std::free(p_stt);
}

SECTAB_API sectab_descriptor_t* sectab_atsc_STTAddDescriptor(sectab_atsc_stt_t* p_stt,
                                                             uint8_t i_tag, uint8_t i_length,
                                                             const uint8_t* p_data) {
  if (p_stt == nullptr) return nullptr;
  // The list head is handed over itself, not a copy of its value, so that the first descriptor can
  // become the head.
  return zd::add_descriptor(p_stt->p_first_descriptor, i_tag, i_length, p_data, kSource,
                            "p_stt->p_first_descriptor");
}

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------------------------
// Decoding: A/65 sends the STT as one section, so only the first is read. The descriptors fill
// the payload after the fixed fields: the STT has no loop length.

void sectab_atsc_DecodeSTTSections(sectab_atsc_stt_t* p_stt, sectab_psi_section_t* p_section) {
  if (p_section == nullptr) return;
  zd::Reader in = zd::payload_of(*p_section);
  // One test covers the four reads below: 1 + 4 + 1 + 2 = 8 bytes. The reads must keep the order
  // of the fields in the payload, as each one moves the reader on.
  if (!in.has(kFixedPart)) return;
  in.skip(1);  // protocol_version, not kept
  p_stt->i_system_time = in.u32();
  p_stt->i_gps_utc_offset = in.u8();
  // Kept as the raw 16-bit word; the parts packed into it are not separated.
  p_stt->i_daylight_savings = in.u16();
  // The reader now stands at byte 8. A payload of 14 bytes, for example, leaves 6 for descriptors:
  // one with its 2 header bytes and 4 bytes of data.
  zd::atsc::read_descriptors(in, [&](uint8_t tag, uint8_t length, const uint8_t* data) {
    sectab_atsc_STTAddDescriptor(p_stt, tag, length, data);
  });
}

void sectab_atsc_GatherSTTSections(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                   sectab_psi_section_t* p_section) {
  zd::gather_demux<SttTraits>(p_sectab, p_decoder, p_section);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Attachment

extern "C" {

SECTAB_API bool sectab_atsc_AttachSTT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                      sectab_atsc_stt_callback pf_callback, void* p_cb_data) {
  return zd::attach_demux<SttTraits>(p_sectab, i_table_id, i_extension, pf_callback, p_cb_data);
}

SECTAB_API void sectab_atsc_DetachSTT(sectab_t* p_sectab, uint8_t i_table_id,
                                      uint16_t i_extension) {
  zd::detach_demux<SttTraits>(p_sectab, i_table_id, i_extension);
}

}  // extern "C"
