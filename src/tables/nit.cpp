// The Network Information Table (ETSI EN 300 468 5.2.1): decoder under the demultiplexer and
// generator. The layout it shares with the BAT is decoded and generated in ts_loop_table.h.
#include <zederi9/tables/nit.h>

#include <cstdlib>

#include "internal/c_alloc.h"
#include "internal/descriptor_loop.h"
#include "internal/gather.h"
#include "internal/ts_loop_table.h"

namespace {

// Ties the network table to the shared demultiplexer and transport stream loop code. Attaching
// stores the wanted network_id in the decoder, and gathered sections are compared with it before
// they count. NitTraits supplies the gathering templates with the table's constants and hooks,
// which create a table, decode the section chain into it and release it. A table owns two lists,
// its own descriptors and its transport streams, each of which owns a further descriptor list.
// Generation goes the other way and turns a filled table into a chain of sections.
constexpr const char* kSource = "tables/nit";
constexpr const char* kGenerator = "NIT generator";

// Compile-time description handed to the attach, detach and gather templates; it holds no state,
// since what changes during gathering lives in the decoder.
struct NitTraits {
  using Table = sectab_nit_t;
  using Decoder = sectab_nit_decoder_t;
  static constexpr zd::Attachment kAttachment = zd::Attachment::demux;
  static constexpr const char* kSource = ::kSource;
  static constexpr const char* kSpeaker = "NIT decoder";
  // Differs from kSpeaker in the capital D, so the two message prefixes cannot be merged without
  // changing the text users see.
  static constexpr const char* kDetachSpeaker = "NIT Decoder";
  static constexpr const char* kNoSuchMessage =
      ZD_ERROR_PREFIX "No such NIT decoder (table_id == 0x%02x,extension == 0x%02x)";
  static constexpr unsigned kGatherAsserts = zd::kAssertHandle;
  static constexpr unsigned kDetachAsserts = zd::kAssertNothing;
  // A NIT being gathered is not restarted by continuity errors on the PID: only the decoder's
  // own flag, set at creation, is consulted.
  static constexpr zd::Discontinuity kDiscontinuity = zd::Discontinuity::own;
  static constexpr zd::TableIds kTableIds{0x40, 0x41};
  // The extension has no entry here because check_keys compares it with the decoder's network_id
  // instead.
  static constexpr zd::HeaderCheck<Table> kHeaderChecks[] = {
      zd::version_check<&Table::i_version>(zd::msg::kVersionDiffers),
      zd::last_section_check<Table>(zd::msg::kLastSectionDiffers),
  };
  static constexpr auto kCallback = &Decoder::pf_nit_callback;
  static constexpr auto kCurrent = &Decoder::current_nit;
  static constexpr auto kBuilding = &Decoder::p_building_nit;
  static constexpr const char* kCallbackAssert = "p_nit_decoder->pf_nit_callback";
  static constexpr const char* kSectionsAssert = "p_nit_decoder->p_sections == NULL";
  // These two point at the public functions at the end of the file, which call back into the
  // templates with these same traits.
  static constexpr sectab_demux_gather_cb kGather = &sectab_nit_sections_gather;
  static constexpr sectab_demux_detach_cb kDetach = &sectab_nit_detach;

  // A decoder attached for network 0x0001 refuses a section whose extension is 0x0002, with a
  // message and a false result.
  static bool check_keys(sectab_t* h, const Decoder& d, const sectab_psi_section_t& s) {
    if (s.i_extension == d.i_network_id) return true;
    ZD_ERROR(h, kSpeaker, "'network_id' don't match");
    return false;
  }
  // The extension comes from the section and the network_id from the decoder; for a section that
  // passed check_keys the two are equal.
  static Table* make(const sectab_psi_section_t& s, const Decoder& d) {
    return sectab_nit_new(s.i_table_id, s.i_extension, d.i_network_id, s.i_version,
                          s.b_current_next);
  }
  static void release(Table* nit) { sectab_nit_delete(nit); }
  // Reports success even when the sections held no transport stream, so an empty network table
  // still counts as decoded.
  static bool decode(sectab_t*, Table* nit, sectab_psi_section_t* chain) {
    sectab_nit_sections_decode(nit, chain);
    return true;
  }
};
// Gathering is handed a plain sectab_decoder_t pointer, so the build stops if the specific
// decoder's leading fields stop matching it.
static_assert(zd::same_base_layout<sectab_nit_decoder_t>());
static_assert(zd::DemuxTraits<NitTraits>);

// Frees the descriptors of one transport stream but not the entry itself; sectab_nit_empty passes
// it to the list walk.
void release_ts(sectab_nit_ts_t* ts) { sectab_DeleteDescriptors(ts->p_first_descriptor); }

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------------------------
// Records

SECTAB_API void sectab_nit_init(sectab_nit_t* p_nit, uint8_t i_table_id, uint16_t i_extension,
                                uint16_t i_network_id, uint8_t i_version, bool b_current_next) {
  // The assignment below overwrites both list heads without freeing them, so a table that already
  // holds entries must be emptied first.
  if (p_nit == nullptr) return;
  *p_nit = {i_table_id, i_extension, i_network_id, i_version, b_current_next, nullptr, nullptr};
}

SECTAB_API sectab_nit_t* sectab_nit_new(uint8_t i_table_id, uint16_t i_extension,
                                        uint16_t i_network_id, uint8_t i_version,
                                        bool b_current_next) {
  sectab_nit_t* nit = zd::plain<sectab_nit_t>();
  if (nit != nullptr)
    sectab_nit_init(nit, i_table_id, i_extension, i_network_id, i_version, b_current_next);
  return nit;
}

// Leaves the identifying fields alone. Clearing both heads afterwards lets the table be filled
// again and keeps a later delete from freeing the lists twice.
SECTAB_API void sectab_nit_empty(sectab_nit_t* p_nit) {
  if (p_nit == nullptr) return;
  sectab_DeleteDescriptors(p_nit->p_first_descriptor);
  zd::free_list(p_nit->p_first_ts, release_ts);
  p_nit->p_first_descriptor = nullptr;
  p_nit->p_first_ts = nullptr;
}

// Accepts null, as both calls do. It frees the table itself, so use it for tables from
// sectab_nit_new; one set up in the caller's own storage takes sectab_nit_empty.
SECTAB_API void sectab_nit_delete(sectab_nit_t* p_nit) {
  sectab_nit_empty(p_nit);
  std::free(p_nit);
}

SECTAB_API sectab_descriptor_t* sectab_nit_descriptor_add(sectab_nit_t* p_nit, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data) {
  if (p_nit == nullptr) return nullptr;
  return zd::add_descriptor(p_nit->p_first_descriptor, i_tag, i_length, p_data);
}

SECTAB_API sectab_nit_ts_t* sectab_nit_ts_add(sectab_nit_t* p_nit, uint16_t i_ts_id,
                                              uint16_t i_orig_network_id) {
  if (p_nit == nullptr) return nullptr;
  sectab_nit_ts_t* ts = zd::new_ts<sectab_nit_ts_t>(i_ts_id, i_orig_network_id);
  // The new entry goes last, keeping the order of the calls, and belongs to the table from then
  // on.
  if (ts != nullptr) zd::append_tail(p_nit->p_first_ts, ts);
  return ts;
}

SECTAB_API sectab_descriptor_t* sectab_nit_ts_descriptor_add(sectab_nit_ts_t* p_ts, uint8_t i_tag,
                                                             uint8_t i_length,
                                                             const uint8_t* p_data) {
  if (p_ts == nullptr) return nullptr;
  return zd::add_descriptor(p_ts->p_first_descriptor, i_tag, i_length, p_data, kSource,
                            "p_ts->p_first_descriptor");
}

// ---------------------------------------------------------------------------------------------
// Decoding and generation

SECTAB_API void sectab_nit_sections_decode(sectab_nit_t* p_nit, sectab_psi_section_t* p_section) {
  // The two add functions are passed in, so decoded descriptors enter the lists the same way as
  // those added by a caller.
  zd::decode_ts_loop_table<sectab_nit_t, sectab_nit_ts_t>(
      p_nit, p_section, {&sectab_nit_descriptor_add, &sectab_nit_ts_descriptor_add});
}

SECTAB_API sectab_psi_section_t* sectab_nit_sections_generate(sectab_t* p_sectab,
                                                              sectab_nit_t* p_nit,
                                                              uint8_t i_table_id) {
  if (!ZD_CHECK(kSource, p_nit)) return nullptr;
  // The header's extension is taken from i_network_id, not i_extension, and the table_id from the
  // argument, not from the table.
  return zd::generate_ts_loop_table(
      p_sectab, *p_nit,
      {{i_table_id, true, false, p_nit->i_network_id, p_nit->i_version, p_nit->b_current_next},
       kGenerator,
       nullptr,
       kGenerator});
}

// ---------------------------------------------------------------------------------------------
// Attachment and gathering

SECTAB_API bool sectab_nit_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_nit_callback pf_callback, void* p_cb_data) {
  // The decoder keeps the extension as its network_id, the value check_keys later compares with
  // each section.
  return zd::attach_demux<NitTraits>(
      p_sectab, i_table_id, i_extension, pf_callback, p_cb_data,
      [&](sectab_nit_decoder_t& d) { d.i_network_id = i_extension; });
}

SECTAB_API void sectab_nit_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension) {
  zd::detach_demux<NitTraits>(p_sectab, i_table_id, i_extension);
}

SECTAB_API void sectab_nit_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section) {
  zd::gather_demux<NitTraits>(p_sectab, p_decoder, p_section);
}

}  // extern "C"
