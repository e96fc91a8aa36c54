// The Bouquet Association Table (ETSI EN 300 468 5.2.2): decoder under the demultiplexer and
// generator. The layout it shares with the NIT is decoded and generated in ts_loop_table.h.
#include <zederi9/tables/bat.h>

#include <cstdlib>

#include "internal/c_alloc.h"
#include "internal/descriptor_loop.h"
#include "internal/gather.h"
#include "internal/ts_loop_table.h"

namespace {

constexpr const char* kSource = "tables/bat";
constexpr uint8_t kTableId = 0x4A;

// Tells the shared demultiplexer templates how to handle a BAT. It inherits no defaults, so the
// attachment kind and the messages are spelled out here.
struct BatTraits {
  using Table = sectab_bat_t;
  using Decoder = sectab_bat_decoder_t;
  static constexpr zd::Attachment kAttachment = zd::Attachment::demux;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "BAT decoder";
  static constexpr const char* kDetachSpeaker = "BAT Decoder";
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such BAT decoder (table_id == 0x%02x,extension == 0x%02x)";
  static constexpr unsigned kGatherAsserts = zd::kAssertDecoder;
  static constexpr zd::TableIds kTableIds{kTableId};
  // The bouquet_id travels in table_id_extension, hence the message of its own for that
  // comparison. The checks keep sections of different bouquets or versions out of one record.
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::extension_check<&Table::i_extension>(
          ZD_ERROR_PREFIX "'bouquet_id' differs whereas no TS discontinuity has occured"),
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_bat_callback;
  static constexpr auto kCurrent = &Decoder::current_bat;
  static constexpr auto kBuilding = &Decoder::p_building_bat;
  static constexpr const char* kCallbackAssert = "p_bat_decoder->pf_bat_callback";
  static constexpr const char* kSectionsAssert = "p_bat_decoder->p_sections == NULL";
  // The exported function itself serves as callback, so no internal forwarder is declared as in
  // the ATSC tables.
  static constexpr sectab_demux_gather_cb kGather = &sectab_bat_sections_gather;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_bat_detach;

  // Header values only; the descriptors and transport streams are added by decode.
  static Table* make(const sectab_psi_section_t& s, const Decoder&) {
    return sectab_bat_new(s.i_table_id, s.i_extension, s.i_version, s.b_current_next);
  }
  static void release(Table* bat) { sectab_bat_delete(bat); }
  // The decode function returns nothing, so success is reported in every case.
  static bool decode(sectab_t*, Table* bat, sectab_psi_section_t* chain) {
    sectab_bat_sections_decode(bat, chain);
    return true;
  }
};
// Ties the BAT decoder to the common decoder layout, since gathering is handed a sectab_decoder_t
// pointer.
static_assert(zd::same_base_layout<sectab_bat_decoder_t>());
static_assert(zd::DemuxTraits<BatTraits>);

// Frees the descriptors of one transport stream entry but not the entry. Used by sectab_bat_empty
// for each node of the list.
void release_ts(sectab_bat_ts_t* ts) { sectab_DeleteDescriptors(ts->p_first_descriptor); }

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------------------------
// Records

SECTAB_API void sectab_bat_init(sectab_bat_t* p_bat, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next) {
  // The braces below fill the record by position, so their order must follow the declaration of
  // sectab_bat_t; the two null pointers are the list heads. Existing lists are not freed, so empty
  // a used record first.
  if (!ZD_CHECK(kSource, p_bat)) return;
  *p_bat = {i_table_id, i_extension, i_version, b_current_next, nullptr, nullptr};
}

SECTAB_API sectab_bat_t* sectab_bat_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next) {
  sectab_bat_t* bat = zd::plain<sectab_bat_t>();
  // Initialisation follows directly, as sectab_bat_empty would otherwise follow list heads that
  // were never set.
  if (bat != nullptr) sectab_bat_init(bat, i_table_id, i_extension, i_version, b_current_next);
  return bat;
}

SECTAB_API void sectab_bat_empty(sectab_bat_t* p_bat) {
  if (p_bat == nullptr) return;
  sectab_DeleteDescriptors(p_bat->p_first_descriptor);
  // The entries go together with their own descriptor lists, which release_ts frees for each.
  zd::free_list(p_bat->p_first_ts, release_ts);
  // Clearing both heads leaves an empty but usable record; its header values stay as they are.
  p_bat->p_first_descriptor = nullptr;
  p_bat->p_first_ts = nullptr;
}

// Meant for records from sectab_bat_new, because the storage is freed too. Null does nothing.
SECTAB_API void sectab_bat_delete(sectab_bat_t* p_bat) {
  sectab_bat_empty(p_bat);
  std::free(p_bat);
}

// Adds to the loop that applies to the bouquet as a whole; descriptors of a single transport
// stream go through sectab_bat_ts_descriptor_add.
SECTAB_API sectab_descriptor_t* sectab_bat_bouquet_descriptor_add(sectab_bat_t* p_bat,
                                                                  uint8_t i_tag, uint8_t i_length,
                                                                  const uint8_t* p_data) {
  if (p_bat == nullptr) return nullptr;
  return zd::add_descriptor(p_bat->p_first_descriptor, i_tag, i_length, p_data, kSource,
                            "p_bat->p_first_descriptor");
}

// The returned entry belongs to the BAT: the caller passes it to sectab_bat_ts_descriptor_add but
// must not free it, and it is gone once the table is emptied or deleted. Null means that p_bat was
// null or the allocation failed.
SECTAB_API sectab_bat_ts_t* sectab_bat_ts_add(sectab_bat_t* p_bat, uint16_t i_ts_id,
                                              uint16_t i_orig_network_id) {
  if (p_bat == nullptr) return nullptr;
  sectab_bat_ts_t* ts = zd::new_ts<sectab_bat_ts_t>(i_ts_id, i_orig_network_id);
  // A failed allocation leaves the list as it was. Entries keep the order of the calls, and the
  // same pair of identifiers added twice gives two entries.
  if (ts != nullptr) zd::append_tail(p_bat->p_first_ts, ts);
  return ts;
}

SECTAB_API sectab_descriptor_t* sectab_bat_ts_descriptor_add(sectab_bat_ts_t* p_ts, uint8_t i_tag,
                                                             uint8_t i_length,
                                                             const uint8_t* p_data) {
  // Lets a failed sectab_bat_ts_add be passed straight on: a null entry yields null.
  if (p_ts == nullptr) return nullptr;
  return zd::add_descriptor(p_ts->p_first_descriptor, i_tag, i_length, p_data);
}

// ---------------------------------------------------------------------------------------------
// Decoding and generation

SECTAB_API void sectab_bat_sections_decode(sectab_bat_t* p_bat, sectab_psi_section_t* p_section) {
  // The two function pointers are for the bouquet's descriptors and the transport streams'
  // descriptors, in that order. A decoded table is thus built with the same functions a caller
  // uses to build one by hand.
  zd::decode_ts_loop_table<sectab_bat_t, sectab_bat_ts_t>(
      p_bat, p_section, {&sectab_bat_bouquet_descriptor_add, &sectab_bat_ts_descriptor_add});
}

SECTAB_API sectab_psi_section_t* sectab_bat_sections_generate(sectab_t* p_sectab,
                                                              sectab_bat_t* p_bat) {
  if (!ZD_CHECK(kSource, p_bat)) return nullptr;
  // The section is written with table_id 0x4A, whatever p_bat->i_table_id holds. The two true
  // values ask for the long section header and set the bit after section_syntax_indicator; the
  // bouquet_id goes out as the extension.
  return zd::generate_ts_loop_table(
      p_sectab, *p_bat,
      {{kTableId, true, true, p_bat->i_extension, p_bat->i_version, p_bat->b_current_next},
       "BAT encoder",
       zd::kSectionAllocFailed,
       "BAT generator"});
}

// ---------------------------------------------------------------------------------------------
// Attachment and gathering

SECTAB_API bool sectab_bat_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_bat_callback pf_callback, void* p_cb_data) {
  // The extension given here is the bouquet_id to follow, so each bouquet needs its own
  // attachment.
  return zd::attach_demux<BatTraits>(p_sectab, i_table_id, i_extension, pf_callback, p_cb_data);
}

SECTAB_API void sectab_bat_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension) {
  zd::detach_demux<BatTraits>(p_sectab, i_table_id, i_extension);
}

// Reached through kGather for a section meant for this decoder, with BatTraits supplying all that
// is particular to the BAT.
SECTAB_API void sectab_bat_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section) {
  zd::gather_demux<BatTraits>(p_sectab, p_decoder, p_section);
}

}  // extern "C"
