// The Extended Text Table of ATSC A/65 (table_id 0xCC): decoder. The record keeps the text of
// one section, the first in section_number order that has one.
#include <zederi9/tables/atsc_ett.h>

#include <cstdlib>
#include <cstring>

#include "internal/c_alloc.h"
#include "internal/gather.h"
#include "tables/atsc_psip.h"

namespace {

// Gathers the sections of an Extended Text Table and delivers their text to a callback in one
// record. AttachETT registers a decoder with the shared gathering engine, and EttTraits adapts
// that engine to this table: sections arrive through GatherETTSections, make opens a record from
// the section that starts the table, and decode fills in the text from the section chain. The
// record owns one heap buffer, so the init, empty and decode steps must keep p_etm_data and
// i_etm_length in step with each other. DetachETT undoes the attachment.
constexpr const char* kSource = "tables/atsc_ett";
constexpr uint8_t kTableId = 0xCC;
// protocol_version and ETM_id, before the text.
constexpr size_t kPrefix = 5;

// Internal, not exported.
void sectab_atsc_GatherETTSections(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                   sectab_psi_section_t* p_section);
// Declared ahead because EttTraits::decode calls it, while the body comes after the record
// functions.
void sectab_atsc_DecodeETTSections(sectab_atsc_ett_t* p_ett, sectab_psi_section_t* p_section);

struct EttTraits : zd::atsc::Traits {
  using Table = sectab_atsc_ett_t;
  using Decoder = sectab_atsc_ett_decoder_t;
  // The global qualifier matters: a plain kSource in this initializer would name the member being
  // declared, not the file's constant.
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "ATSC ETT decoder";
  static constexpr const char* kDetachSpeaker = "ATSC ETT Decoder";
  static constexpr const char* kAlreadyMessage = zd::atsc::kAlreadyDecoder;
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such ETT decoder (table_id == 0x%02x,extension == 0x%04x)";
  static constexpr zd::TableIds kTableIds{kTableId};
  // The table_id_extension is not compared; the protocol_version is, first.
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      {[](const sectab_psi_section_t& s, const Table& building, const sectab_decoder_t&) {
         // True means a mismatch: the incoming section's first payload byte is set against the
         // value make stored from the section that opened the table.
         return zd::atsc::protocol_version(s) != building.i_protocol_version;
       },
       ZD_ERROR_PREFIX "'protocol version' differs whereas no TS discontinuity has occured"},
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_ett_callback;
  static constexpr auto kCurrent = &Decoder::current_ett;
  static constexpr auto kBuilding = &Decoder::p_building_ett;
  static constexpr const char* kCallbackAssert = "p_ett_decoder->pf_ett_callback";
  static constexpr const char* kSectionsAssert = "p_ett_decoder->p_sections == NULL";
  // The function's body instantiates gather_demux with this very struct, hence its declaration
  // before the struct and its definition after it.
  static constexpr sectab_demux_gather_cb kGather = &sectab_atsc_GatherETTSections;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_atsc_DetachETT;

  // protocol_version and ETM_id come from the section that starts the table.
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    // Both values go into locals first, because the reader advances with each read and C++ does
    // not fix the order in which call arguments are evaluated.
    zd::Reader in = zd::payload_of(s);
    const uint8_t protocol_version = in.u8();
    const uint32_t etm_id = in.u32();
    return sectab_atsc_NewETT(s.i_table_id, s.i_extension, s.i_version, protocol_version, etm_id,
                              s.b_current_next);
  }
  static void release(Table* ett) { sectab_atsc_DeleteETT(ett); }
  // Returns true even when no section had text; the record then keeps the null pointer and zero
  // length set by InitETT.
  static bool decode(sectab_t*, Table* ett, sectab_psi_section_t* chain) {
    sectab_atsc_DecodeETTSections(ett, chain);
    return true;
  }
};
static_assert(zd::same_base_layout<sectab_atsc_ett_decoder_t>());
static_assert(zd::DemuxTraits<EttTraits>);

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records

extern "C" {

SECTAB_API void sectab_atsc_InitETT(sectab_atsc_ett_t* p_ett, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_version,
                                    uint8_t i_protocol_version, uint32_t i_etm_id,
                                    bool b_current_next) {
  if (!ZD_CHECK(kSource, p_ett)) return;
  p_ett->i_table_id = i_table_id;
  p_ett->i_extension = i_extension;
  p_ett->i_version = i_version;
  p_ett->b_current_next = b_current_next;
  p_ett->i_protocol_version = i_protocol_version;
  p_ett->i_etm_id = i_etm_id;
  // Nothing is freed here, so a record that already holds text must pass through EmptyETT before
  // it is initialised again.
  p_ett->i_etm_length = 0;
  p_ett->p_etm_data = nullptr;
}

SECTAB_API sectab_atsc_ett_t* sectab_atsc_NewETT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_version, uint8_t i_protocol_version,
                                                 uint32_t i_etm_id, bool b_current_next) {
  sectab_atsc_ett_t* ett = zd::plain<sectab_atsc_ett_t>();
  if (ett != nullptr)
    sectab_atsc_InitETT(ett, i_table_id, i_extension, i_version, i_protocol_version, i_etm_id,
                        b_current_next);
  return ett;
}

SECTAB_API void sectab_atsc_EmptyETT(sectab_atsc_ett_t* p_ett) {
  if (!ZD_CHECK(kSource, p_ett)) return;
  // Pointer and length are reset together. The null pointer also makes the record fillable again,
  // since DecodeETTSections only works while p_etm_data is null.
  std::free(p_ett->p_etm_data);
  p_ett->p_etm_data = nullptr;
  p_ett->i_etm_length = 0;
}

SECTAB_API void sectab_atsc_DeleteETT(sectab_atsc_ett_t* p_ett) {
  // Null is filtered out here because EmptyETT puts its argument through ZD_CHECK, whereas
  // deleting null is simply nothing to do.
  if (p_ett == nullptr) return;
  sectab_atsc_EmptyETT(p_ett);
  std::free(p_ett);
}

}  // extern "C"

namespace {

// ---------------------------------------------------------------------------------------------
// Decoding: the text of a section is what follows protocol_version and ETM_id up to the CRC_32
// (section_length - 14 bytes). A section without text allocates nothing.

void sectab_atsc_DecodeETTSections(sectab_atsc_ett_t* p_ett, sectab_psi_section_t* p_section) {
  // The test on p_etm_data ends the walk at the first text kept, so later sections can neither
  // replace the buffer nor leak it.
  for (sectab_psi_section_t* s = p_section; s != nullptr && p_ett->p_etm_data == nullptr;
       s = s->p_next) {
    zd::Reader in = zd::payload_of(*s);
    // A section_length of 34 counts 5 header bytes, 25 of payload and 4 of CRC_32; skipping the
    // 5-byte prefix leaves 20 bytes of text.
    if (!in.skip(kPrefix) || in.empty()) continue;
    const size_t length = in.remaining();
    // The buffer is exactly as long as the text, with no terminating zero, so readers must go by
    // i_etm_length.
    auto* text = static_cast<uint8_t*>(std::calloc(length, 1));
    // Pointer and length are still unset at this point, so a failed allocation leaves the record
    // consistent and the walk goes on.
    if (text == nullptr) continue;
    in.copy(text, length);
    p_ett->p_etm_data = text;
    p_ett->i_etm_length = static_cast<uint32_t>(length);
  }
}

void sectab_atsc_GatherETTSections(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                   sectab_psi_section_t* p_section) {
  zd::gather_demux<EttTraits>(p_sectab, p_decoder, p_section);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Attachment

extern "C" {

// The pair of i_table_id and i_extension identifies the decoder; DetachETT needs the same pair to
// find it.
SECTAB_API bool sectab_atsc_AttachETT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                      sectab_atsc_ett_callback pf_callback, void* p_cb_data) {
  return zd::attach_demux<EttTraits>(p_sectab, i_table_id, i_extension, pf_callback, p_cb_data);
}

SECTAB_API void sectab_atsc_DetachETT(sectab_t* p_sectab, uint8_t i_table_id,
                                      uint16_t i_extension) {
  zd::detach_demux<EttTraits>(p_sectab, i_table_id, i_extension);
}

}  // extern "C"
