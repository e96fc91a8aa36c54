// The subtable demultiplexer: routes each section of a PID to the decoder registered for its
// (table_id, table_id_extension), asking the caller first when none is.
#include <zederi9/demux.h>

#include <cstdlib>

#include "internal/demux_access.h"
#include "internal/report.h"
#include "internal/section_pool.h"

namespace {

// Keeps a singly linked list of subdecoder entries in a decoder record that hangs off the table
// handle. Attaching installs that record with sectab_Demux as its section callback, which looks up
// the section's key in the list and passes the section to the matching entry's gather callback. An
// entry is created, then linked, and on removal unlinked before it is deleted. Detaching the
// demultiplexer takes down the entries first, then the spare sections, then the record itself.
constexpr const char* kSource = "demux";
constexpr int kDemuxSectionMax = 4096;

// Packs both ids into the low 24 bits, so one comparison matches both: table_id 0x42 with
// extension 0x1234 gives 0x421234.
constexpr uint32_t key_of(uint8_t table_id, uint16_t extension) {
  return (static_cast<uint32_t>(table_id) << 16) | extension;
}

}  // namespace

extern "C" {

SECTAB_API bool sectab_AttachDemux(sectab_t* p_sectab, sectab_demux_new_cb pf_new_subtable,
                                   void* p_new_subtable_data) {
  if (!ZD_CHECK(kSource, p_sectab)) return false;
  // A handle holds one decoder at a time, so attaching fails while another is in place.
  if (!ZD_CHECK(kSource, p_sectab->p_decoder == NULL)) return false;
  auto* demux = static_cast<sectab_demux_t*>(
      sectab_decoder_new(&sectab_Demux, kDemuxSectionMax, true, sizeof(sectab_demux_t)));
  if (demux == nullptr) return false;
  demux->p_first_subdec = nullptr;
  demux->pf_new_subtable = pf_new_subtable;
  demux->p_new_subtable_data = p_new_subtable_data;
  demux->p_spare_sections = nullptr;
  p_sectab->p_decoder = reinterpret_cast<sectab_decoder_t*>(demux);
  return true;
}

SECTAB_API void sectab_DetachDemux(sectab_t* p_sectab) {
  if (!ZD_CHECK(kSource, p_sectab)) return;
  if (!ZD_CHECK(kSource, p_sectab->p_decoder)) return;
  sectab_demux_t* demux = zd::demux_of(p_sectab);
  if (!ZD_CHECK_AS(kSource, demux != nullptr, "p_sectab->p_decoder is a demultiplexer")) return;
  sectab_demux_subdec_t* entry = demux->p_first_subdec;
  while (entry != nullptr) {
    // Read the successor first, since the entry may be freed before the loop advances.
    sectab_demux_subdec_t* next = entry->p_next;
    if (entry->pf_detach != nullptr) {
      // The callback gets the ids unpacked from the key, 0x421234 giving 0x42 and 0x1234.
      // Unlinking and freeing the entry is left to it; the loop does so only for entries without a
      // callback.
      entry->pf_detach(p_sectab, static_cast<uint8_t>((entry->i_id >> 16) & 0xFF),
                       static_cast<uint16_t>(entry->i_id & 0xFFFF));
    } else {
      sectab_DetachDemuxSubDecoder(demux, entry);
      sectab_DeleteDemuxSubDecoder(entry);
    }
    entry = next;
  }
  // The spares are reached through the demultiplexer, so they go before its record is deleted.
  zd::release_spares(demux);
  sectab_decoder_delete(p_sectab->p_decoder);
  p_sectab->p_decoder = nullptr;
}

SECTAB_API void sectab_Demux(sectab_t* p_sectab, sectab_psi_section_t* p_section) {
  bool ok = ZD_CHECK(kSource, p_sectab);
  if (ok) ok = ZD_CHECK(kSource, p_sectab->p_decoder);
  sectab_demux_t* demux = ok ? zd::demux_of(p_sectab) : nullptr;
  if (demux == nullptr || p_section == nullptr) {
    sectab_DeletePSISections(p_section);
    return;
  }
  const uint8_t table_id = p_section->i_table_id;
  const uint16_t extension = p_section->i_extension;
  sectab_demux_subdec_t* entry = sectab_demuxGetSubDec(demux, table_id, extension);
  // An entry without a gather callback counts as unregistered, so the caller is asked for it too.
  if ((entry == nullptr || entry->pf_gather == nullptr) && demux->pf_new_subtable != nullptr) {
    demux->pf_new_subtable(p_sectab, table_id, extension, demux->p_new_subtable_data);
    // The callback may have attached an entry for this key, so the list is searched again. If
    // there is still none, the section is released below.
    entry = sectab_demuxGetSubDec(demux, table_id, extension);
  }
  if (entry != nullptr && entry->pf_gather != nullptr)
    entry->pf_gather(p_sectab, entry->p_decoder, p_section);
  else
    zd::release_sections(p_sectab, p_section);
}

SECTAB_API sectab_demux_subdec_t* sectab_demuxGetSubDec(sectab_demux_t* p_demux, uint8_t i_table_id,
                                                        uint16_t i_extension) {
  if (p_demux == nullptr) return nullptr;
  const uint32_t id = key_of(i_table_id, i_extension);
  for (sectab_demux_subdec_t* e = p_demux->p_first_subdec; e != nullptr; e = e->p_next)
    if (e->i_id == id) return e;
  return nullptr;
}

SECTAB_API sectab_demux_subdec_t* sectab_NewDemuxSubDecoder(uint8_t i_table_id,
                                                            uint16_t i_extension,
                                                            sectab_demux_detach_cb pf_detach,
                                                            sectab_demux_gather_cb pf_gather,
                                                            sectab_decoder_t* p_decoder) {
  // Null callbacks are reported, but the entry is still made; dispatch and teardown both test for
  // them.
  ZD_CHECK(kSource, pf_gather);
  ZD_CHECK(kSource, pf_detach);
  auto* e = static_cast<sectab_demux_subdec_t*>(std::calloc(1, sizeof(sectab_demux_subdec_t)));
  if (e == nullptr) return nullptr;
  e->i_id = key_of(i_table_id, i_extension);
  e->pf_gather = pf_gather;
  e->pf_detach = pf_detach;
  // The entry takes the decoder over: sectab_DeleteDemuxSubDecoder deletes both. When allocation
  // fails, the decoder stays with the caller.
  e->p_decoder = p_decoder;
  return e;
}

SECTAB_API void sectab_DeleteDemuxSubDecoder(sectab_demux_subdec_t* p_subdec) {
  if (!ZD_CHECK(kSource, p_subdec)) return;
  // Nothing is unlinked here, so an entry still in a list must be detached first.
  if (p_subdec->p_decoder != nullptr) sectab_decoder_delete(p_subdec->p_decoder);
  std::free(p_subdec);
}

SECTAB_API void sectab_AttachDemuxSubDecoder(sectab_demux_t* p_demux,
                                             sectab_demux_subdec_t* p_subdec) {
  bool ok = ZD_CHECK(kSource, p_demux);
  // The check comes before "&& ok" so that a null entry is reported even when the demultiplexer is
  // null too.
  ok = ZD_CHECK(kSource, p_subdec) && ok;
  if (!ok) std::abort();  // a null demultiplexer or entry ends the process after the report
  // New entries go to the front and lookup stops at the first match, so a later entry with the
  // same key hides an earlier one.
  p_subdec->p_next = p_demux->p_first_subdec;
  p_demux->p_first_subdec = p_subdec;
}

SECTAB_API void sectab_DetachDemuxSubDecoder(sectab_demux_t* p_demux,
                                             sectab_demux_subdec_t* p_subdec) {
  const bool demux_ok = ZD_CHECK(kSource, p_demux);
  if (demux_ok) ZD_CHECK(kSource, p_demux->p_first_subdec);
  const bool subdec_ok = ZD_CHECK(kSource, p_subdec);
  if (!demux_ok || !subdec_ok) std::abort();  // as when attaching
  // An empty list (reported above) holds nothing to unlink: the walk ends at once.
  for (sectab_demux_subdec_t** link = &p_demux->p_first_subdec; *link != nullptr;
       link = &(*link)->p_next) {
    // link points at the pointer leading to the current entry, either the list head or the
    // predecessor's p_next, so removing the first entry needs no special case. An entry that is
    // not in the list changes nothing.
    if (*link == p_subdec) {
      *link = p_subdec->p_next;
      p_subdec->p_next = nullptr;
      return;
    }
  }
}

}  // extern "C"
