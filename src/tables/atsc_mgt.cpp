// The Master Guide Table of ATSC A/65 (table_id 0xC7): decoder.
#include <zederi9/tables/atsc_mgt.h>

#include <cstdlib>

#include "internal/c_alloc.h"
#include "internal/gather.h"
#include "tables/atsc_psip.h"

namespace {

// Turns the sections of a Master Guide Table into a record with two lists: the tables it
// announces, each with its own descriptors, and the descriptors of the guide itself. AttachMGT
// registers a decoder with the shared gathering engine, which MgtTraits adapts to this table.
// Sections come in through GatherMGTSections, make opens an empty record from the section that
// starts the table, and decode walks the section chain and appends to both lists. The record owns
// everything linked to it, and DeleteMGT releases the whole tree.
constexpr const char* kSource = "tables/atsc_mgt";
constexpr uint8_t kTableId = 0xC7;
// An entry's fixed part: table_type up to table_type_descriptors_length.
constexpr size_t kEntrySize = 11;

// Internal, not exported.
void sectab_atsc_GatherMGTSections(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                   sectab_psi_section_t* p_section);
void sectab_atsc_DecodeMGTSections(sectab_atsc_mgt_t* p_mgt, sectab_psi_section_t* p_section);

struct MgtTraits : zd::atsc::Traits {
  using Table = sectab_atsc_mgt_t;
  using Decoder = sectab_atsc_mgt_decoder_t;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "ATSC MGT decoder";
  static constexpr const char* kDetachSpeaker = "ATSC MGT Decoder";
  static constexpr const char* kAlreadyMessage = zd::atsc::kAlreadyDecoder;
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such MGT decoder (table_id == 0x%02x,extension == 0x%04x)";
  static constexpr zd::TableIds kTableIds{kTableId};
  // The extension is compared here, unlike in the ETT and RRT decoders. The protocol_version is
  // not, so the value from the section that starts the table stands for the whole table.
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::extension_check<&Table::i_extension>(zd::msg::kTsIdDiffers),
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_mgt_callback;
  static constexpr auto kCurrent = &Decoder::current_mgt;
  static constexpr auto kBuilding = &Decoder::p_building_mgt;
  static constexpr const char* kCallbackAssert = "p_mgt_decoder->pf_mgt_callback";
  static constexpr const char* kSectionsAssert = "p_mgt_decoder->p_sections == NULL";
  static constexpr sectab_demux_gather_cb kGather = &sectab_atsc_GatherMGTSections;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_atsc_DetachMGT;

  // Only header values and protocol_version are taken at this stage; both lists stay empty until
  // decode runs over the chain.
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    return sectab_atsc_NewMGT(s.i_table_id, s.i_extension, s.i_version,
                              zd::atsc::protocol_version(s), s.b_current_next);
  }
  static void release(Table* mgt) { sectab_atsc_DeleteMGT(mgt); }
  // Returns true whatever the sections held: those too short to read add nothing, and a failed
  // allocation only leaves its entry or descriptor out.
  static bool decode(sectab_t*, Table* mgt, sectab_psi_section_t* chain) {
    sectab_atsc_DecodeMGTSections(mgt, chain);
    return true;
  }
};
// Both conditions are checked at compile time, so a decoder struct or traits class that no longer
// fits the engine stops the build.
static_assert(zd::same_base_layout<sectab_atsc_mgt_decoder_t>());
static_assert(zd::DemuxTraits<MgtTraits>);

// Frees what an entry owns, not the entry: the node itself is left to free_list, which calls this
// for the entries in EmptyMGT.
void release_entry(sectab_atsc_mgt_table_t* table) {
  sectab_DeleteDescriptors(table->p_first_descriptor);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records

extern "C" {

SECTAB_API void sectab_atsc_InitMGT(sectab_atsc_mgt_t* p_mgt, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_version,
                                    uint8_t i_protocol_version, bool b_current_next) {
  if (!ZD_CHECK(kSource, p_mgt)) return;
  p_mgt->i_table_id = i_table_id;
  p_mgt->i_extension = i_extension;
  p_mgt->i_version = i_version;
  p_mgt->b_current_next = b_current_next;
  p_mgt->i_protocol_version = i_protocol_version;
  // The list heads are overwritten without being released, so a record in use must go through
  // EmptyMGT before it is initialised again.
  p_mgt->p_first_table = nullptr;
  p_mgt->p_first_descriptor = nullptr;
}

SECTAB_API sectab_atsc_mgt_t* sectab_atsc_NewMGT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_version, uint8_t i_protocol_version,
                                                 bool b_current_next) {
  sectab_atsc_mgt_t* mgt = zd::zeroed<sectab_atsc_mgt_t>();
  if (mgt != nullptr)
    sectab_atsc_InitMGT(mgt, i_table_id, i_extension, i_version, i_protocol_version,
                        b_current_next);
  return mgt;
}

SECTAB_API void sectab_atsc_EmptyMGT(sectab_atsc_mgt_t* p_mgt) {
  // Null is accepted here, which lets DeleteMGT pass its argument on untested; std::free ignores
  // null as well.
  if (p_mgt == nullptr) return;
  zd::free_list(p_mgt->p_first_table, release_entry);
  sectab_DeleteDescriptors(p_mgt->p_first_descriptor);
  // Clearing both heads keeps a second EmptyMGT, or DeleteMGT after it, from reaching freed nodes.
  // The header fields keep their values.
  p_mgt->p_first_table = nullptr;
  p_mgt->p_first_descriptor = nullptr;
}

SECTAB_API void sectab_atsc_DeleteMGT(sectab_atsc_mgt_t* p_mgt) {
  sectab_atsc_EmptyMGT(p_mgt);
  std::free(p_mgt);
}

}  // extern "C"

namespace {

sectab_descriptor_t* sectab_atsc_MGTAddDescriptor(sectab_atsc_mgt_t* p_mgt, uint8_t i_tag,
                                                  uint8_t i_length, const uint8_t* p_data) {
  return zd::add_descriptor(p_mgt->p_first_descriptor, i_tag, i_length, p_data, kSource,
                            "p_mgt->p_first_descriptor");
}

sectab_atsc_mgt_table_t* sectab_atsc_MGTAddTable(sectab_atsc_mgt_t* p_mgt, uint16_t i_table_type,
                                                 uint16_t i_table_type_pid,
                                                 uint8_t i_table_type_version,
                                                 uint32_t i_number_bytes) {
  // The assignment below is positional, so its values must follow the member order of the struct.
  // The two closing nulls leave the entry without descriptors and not yet linked.
  sectab_atsc_mgt_table_t* table = zd::plain<sectab_atsc_mgt_table_t>();
  if (table == nullptr) return nullptr;
  *table = {i_table_type, i_table_type_pid, i_table_type_version, i_number_bytes, nullptr, nullptr};
  // Joining at the tail keeps the entries in the order of transmission, across sections too.
  zd::append_tail(p_mgt->p_first_table, table);
  return table;
}

sectab_descriptor_t* sectab_atsc_MGTTableAddDescriptor(sectab_atsc_mgt_table_t* p_table,
                                                       uint8_t i_tag, uint8_t i_length,
                                                       const uint8_t* p_data) {
  return zd::add_descriptor(p_table->p_first_descriptor, i_tag, i_length, p_data);
}

// ---------------------------------------------------------------------------------------------
// Decoding: protocol_version, tables_defined (a 16-bit count for this section), the entries with
// their descriptors, then the MGT's own descriptors from where the entries stopped.

void sectab_atsc_DecodeMGTSections(sectab_atsc_mgt_t* p_mgt, sectab_psi_section_t* p_section) {
  // All sections append to the same two lists, so the record holds the entries of the chain as one
  // sequence.
  for (sectab_psi_section_t* s = p_section; s != nullptr; s = s->p_next) {
    zd::Reader in = zd::payload_of(*s);
    // Three bytes cover protocol_version and tables_defined. A shorter section is passed over and
    // the next one is still read.
    if (!in.has(3)) continue;
    in.skip(1);  // protocol_version, taken when the table was made
    const uint16_t tables_defined = in.u16();
    // The size test covers the five reads below (2 + 2 + 1 + 4 + 2 = 11 bytes) and guards against
    // a count that is too high. With tables_defined 2 and a 16-byte payload, 13 bytes follow the
    // count; one entry without descriptors takes 11, and the 2 left end the loop and serve as the
    // closing length field.
    for (uint16_t n = 0; n < tables_defined && in.has(kEntrySize); ++n) {
      const uint16_t type = in.u16();
      const uint16_t pid = in.pid13();
      // The upper three bits are not part of the version: 0xE5 gives 5.
      const uint8_t version = in.u8() & 0x1Fu;
      const uint32_t number_bytes = in.u32();
      const uint16_t descriptors_length = in.len12();
      // The entry is linked before its descriptors are checked, so it is kept even if they turn
      // out not to fit.
      sectab_atsc_mgt_table_t* table =
          sectab_atsc_MGTAddTable(p_mgt, type, pid, version, number_bytes);
      // An entry whose loop overruns the payload stays without descriptors, and ends the entries.
      if (!in.has(descriptors_length)) break;
      zd::atsc::read_descriptors(in.sub(descriptors_length),
                                 [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                                   // After a failed allocation the descriptors are dropped, but
                                   // their bytes have been taken from the reader by then, so the
                                   // next entry starts at the right place.
                                   if (table != nullptr)
                                     sectab_atsc_MGTTableAddDescriptor(table, tag, length, data);
                                 });
    }
    // The mask keeps the low 12 bits of the length field: bytes F0 0A announce 10 bytes of
    // descriptors.
    zd::atsc::read_trailing_descriptors(in, 0x0FFF,
                                        [&](uint8_t tag, uint8_t length, const uint8_t* data) {
                                          sectab_atsc_MGTAddDescriptor(p_mgt, tag, length, data);
                                        });
  }
}

void sectab_atsc_GatherMGTSections(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                   sectab_psi_section_t* p_section) {
  zd::gather_demux<MgtTraits>(p_sectab, p_decoder, p_section);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Attachment

extern "C" {

SECTAB_API bool sectab_atsc_AttachMGT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                      sectab_atsc_mgt_callback pf_callback, void* p_cb_data) {
  return zd::attach_demux<MgtTraits>(p_sectab, i_table_id, i_extension, pf_callback, p_cb_data);
}

// Must be given the same table_id and extension as AttachMGT, since that pair names the decoder.
SECTAB_API void sectab_atsc_DetachMGT(sectab_t* p_sectab, uint8_t i_table_id,
                                      uint16_t i_extension) {
  zd::detach_demux<MgtTraits>(p_sectab, i_table_id, i_extension);
}

}  // extern "C"
