// The table decoders the packets target attaches: one row per decoder.
//
// kDemuxTables: decoders under the demultiplexer. For every key (table_id, extension) that
// appears on the PID, the new-subtable callback attaches the first row whose table_id range
// holds the key's table_id. A real table is one line before the catch-all row, for example
//   {"SDT", 0x42, 0x42, &attach_sdt},
// where attach_sdt(handle, table_id, extension) calls sectab_sdt_attach with a callback that
// decodes every descriptor of the table (exercise_descriptor_loop or exercise_descriptor),
// regenerates the table where it has a generator, and releases everything.
//
// kDirectTables: decoders attached directly to a handle of their own (PAT, PMT, CAT, RST), each
// fed every packet. A real table is one line, for example {"PAT", &attach_pat, &sectab_pat_detach}.
#pragma once

#include <zederi9/zederi9.h>

#include <cstdint>

#include "local_decoders.h"

namespace zdfuzz {

struct DemuxTable {
  const char* name;
  uint8_t first_table_id;
  uint8_t last_table_id;
  bool (*attach)(sectab_t* handle, uint8_t table_id, uint16_t extension);
};

struct DirectTable {
  const char* name;
  bool (*attach)(sectab_t* handle);
  void (*detach)(sectab_t* handle);
};

inline constexpr DemuxTable kDemuxTables[] = {
    // The stand-in takes every table_id that no row above claims.
    {"local", 0x00, 0xFF, &local_subtable_attach},
};

inline constexpr DirectTable kDirectTables[] = {
    {"local", &local_direct_attach, &local_direct_detach},
};

}  // namespace zdfuzz
