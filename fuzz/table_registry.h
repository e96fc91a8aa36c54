// The table decoders the packets target attaches: one row per decoder.
//
// kDemuxTables: decoders under the demultiplexer. For every key (table_id, extension) that
// appears on the PID, the new-subtable callback attaches the first row whose table_id range
// holds the key's table_id. Every table decoder of the library that sits under the
// demultiplexer has a row; the stand-in of local_decoders.h takes the table_ids that none
// claims, so their sections go through the decoder base all the same.
//
// kDirectTables: decoders attached directly to a handle of their own (PAT, PMT, CAT, RST and
// the stand-in), each fed every packet. The PMT decoder is attached for the program_number
// the packets target finds in the first PMT section of its input.
//
// Every table callback is in table_exercise.h; its data pointer is the handle.
#pragma once

#include <zederi9/zederi9.h>

#include <cstdint>

#include "local_decoders.h"
#include "table_exercise.h"

namespace zdfuzz {

struct DemuxTable {
  const char* name;
  uint8_t first_table_id;
  uint8_t last_table_id;
  bool (*attach)(sectab_t* handle, uint8_t table_id, uint16_t extension);
};

struct DirectTable {
  const char* name;
  bool (*attach)(sectab_t* handle, uint16_t program_number);
  void (*detach)(sectab_t* handle);
};

namespace detail {

// A demultiplexed table's attach function with its fuzz callback, the handle as callback data.
template <auto Attach, auto Callback>
bool attach_demux(sectab_t* h, uint8_t table_id, uint16_t extension) {
  return Attach(h, table_id, extension, Callback, h);
}

template <auto Attach, auto Callback>
bool attach_direct(sectab_t* h, uint16_t) {
  return Attach(h, Callback, h);
}

inline bool attach_pmt(sectab_t* h, uint16_t program_number) {
  return sectab_pmt_attach(h, program_number, &on_pmt, h);
}

inline bool attach_local(sectab_t* h, uint16_t) { return local_direct_attach(h); }

}  // namespace detail

inline constexpr DemuxTable kDemuxTables[] = {
    {"NIT", 0x40, 0x41, &detail::attach_demux<&sectab_nit_attach, &on_nit>},
    {"SDT", 0x42, 0x42, &detail::attach_demux<&sectab_sdt_attach, &on_sdt>},
    {"SDT", 0x46, 0x46, &detail::attach_demux<&sectab_sdt_attach, &on_sdt>},
    {"BAT", 0x4A, 0x4A, &detail::attach_demux<&sectab_bat_attach, &on_bat>},
    {"EIT", 0x4E, 0x6F, &detail::attach_demux<&sectab_eit_attach, &on_eit>},
    {"TDT", 0x70, 0x70, &detail::attach_demux<&sectab_tot_attach, &on_tot>},
    {"TOT", 0x73, 0x73, &detail::attach_demux<&sectab_tot_attach, &on_tot>},
    {"ATSC MGT", 0xC7, 0xC7, &detail::attach_demux<&sectab_atsc_AttachMGT, &on_atsc_mgt>},
    {"ATSC VCT", 0xC8, 0xC9, &detail::attach_demux<&sectab_atsc_AttachVCT, &on_atsc_vct>},
    {"ATSC EIT", 0xCB, 0xCB, &detail::attach_demux<&sectab_atsc_AttachEIT, &on_atsc_eit>},
    {"ATSC ETT", 0xCC, 0xCC, &detail::attach_demux<&sectab_atsc_AttachETT, &on_atsc_ett>},
    {"ATSC STT", 0xCD, 0xCD, &detail::attach_demux<&sectab_atsc_AttachSTT, &on_atsc_stt>},
    {"SIS", 0xFC, 0xFC, &detail::attach_demux<&sectab_sis_attach, &on_sis>},
    // The stand-in takes every table_id that no row above claims.
    {"local", 0x00, 0xFF, &local_subtable_attach},
};

inline constexpr DirectTable kDirectTables[] = {
    {"PAT", &detail::attach_direct<&sectab_pat_attach, &on_pat>, &sectab_pat_detach},
    {"PMT", &detail::attach_pmt, &sectab_pmt_detach},
    {"CAT", &detail::attach_direct<&sectab_cat_attach, &on_cat>, &sectab_cat_detach},
    {"RST", &detail::attach_direct<&sectab_rst_attach, &on_rst>, &sectab_rst_detach},
    {"local", &detail::attach_local, &local_direct_detach},
};

}  // namespace zdfuzz
