// The table decoders the packets target attaches: one row per table of the table list
// (include/zederi9/tables.def), in list order, and a stand-in.
//
// kDemuxTables: decoders under the demultiplexer. For every key (table_id, extension) that
// appears on the PID, the new-subtable callback attaches the first row whose table_id ranges
// hold the key's table_id. Every table decoder of the library that sits under the
// demultiplexer has a row; the stand-in of local_decoders.h takes the table_ids that none
// claims, so their sections go through the decoder base all the same.
//
// kDirectTables: decoders attached directly to a handle of their own (PAT, PMT, CAT, RST and
// the stand-in), each fed every packet. The PMT decoder is attached for the program_number
// the packets target finds in the first PMT section of its input.
//
// Every table callback is an on_table overload in table_exercise.h; its data pointer is the
// handle.
#pragma once

#include <zederi9/zederi9.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "local_decoders.h"
#include "table_exercise.h"

namespace zdfuzz {

struct DemuxTable {
  const char* name;
  const uint8_t* table_id_ranges;  // (first, last) pairs
  size_t range_count;
  bool (*attach)(sectab_t* handle, uint8_t table_id, uint16_t extension);
  bool takes(uint8_t table_id) const {
    for (size_t i = 0; i < range_count; ++i)
      if (table_id >= table_id_ranges[2 * i] && table_id <= table_id_ranges[2 * i + 1]) return true;
    return false;
  }
};

struct DirectTable {
  const char* name;
  bool (*attach)(sectab_t* handle, uint16_t program_number);
  void (*detach)(sectab_t* handle);
};

namespace detail {

// A demultiplexed table's attach function with its fuzz callback, the handle as callback data.
template <auto Attach>
bool attach_demux(sectab_t* h, uint8_t table_id, uint16_t extension) {
  return Attach(h, table_id, extension, &on_table, h);
}

// A direct table's attach function; the PMT's takes the program_number too.
template <auto Attach, class Callback>
bool attach_direct(sectab_t* h, uint16_t program_number) {
  const Callback callback = &on_table;
  if constexpr (std::is_invocable_v<decltype(Attach), sectab_t*, uint16_t, Callback, void*>) {
    return Attach(h, program_number, callback, h);
  } else {
    static_cast<void>(program_number);
    return Attach(h, callback, h);
  }
}

inline bool attach_local(sectab_t* h, uint16_t) { return local_direct_attach(h); }

template <auto Detach>
constexpr bool kDemultiplexed = std::is_invocable_v<decltype(Detach), sectab_t*, uint8_t, uint16_t>;

// The rows of one table: under the demultiplexer, or attached directly; null where it is not.
template <auto Attach, auto Detach>
constexpr auto demux_attach() {
  bool (*attach)(sectab_t*, uint8_t, uint16_t) = nullptr;
  if constexpr (kDemultiplexed<Detach>) attach = &attach_demux<Attach>;
  return attach;
}
template <auto Attach, auto Detach, class Callback>
constexpr ListRow<DirectTable> direct_row(const char* name) {
  if constexpr (kDemultiplexed<Detach>) {
    return {false, {name, nullptr, nullptr}};
  } else {
    return {true, {name, &attach_direct<Attach, Callback>, Detach}};
  }
}

#define ZD_UNPAREN(...) __VA_ARGS__
#define ZEDERI9_TABLE(name, record, callback, new_fn, delete_fn, attach_fn, detach_fn, gather_fn, \
                      generate_fn, keyed, where, table_ids)                                       \
  inline constexpr uint8_t kRanges_##record[] = {ZD_UNPAREN table_ids};
#include <zederi9/tables.def>
#undef ZD_UNPAREN

template <size_t N>
constexpr size_t pairs(const uint8_t (&)[N]) {
  return N / 2;
}

#define ZEDERI9_TABLE(name, record, callback, new_fn, delete_fn, attach_fn, detach_fn, gather_fn, \
                      generate_fn, keyed, where, table_ids)                                       \
  {kDemultiplexed<detach_fn>,                                                                     \
   {name, kRanges_##record, pairs(kRanges_##record), demux_attach<attach_fn, detach_fn>()}},
inline constexpr ListRow<DemuxTable> kDemuxRows[] = {
#include <zederi9/tables.def>
};
#define ZEDERI9_TABLE(name, record, callback, new_fn, delete_fn, attach_fn, detach_fn, gather_fn, \
                      generate_fn, keyed, where, table_ids)                                       \
  direct_row<attach_fn, detach_fn, callback>(name),
inline constexpr ListRow<DirectTable> kDirectRows[] = {
#include <zederi9/tables.def>
};

inline constexpr uint8_t kEveryTableId[] = {0x00, 0xFF};

}  // namespace detail

// Every table of the table list under the demultiplexer, in list order; the stand-in takes
// every table_id that no row before it claims.
inline constexpr auto kDemuxTables = keep_rows<kept_rows(detail::kDemuxRows)>(
    detail::kDemuxRows, DemuxTable{"local", detail::kEveryTableId, 1, &local_subtable_attach});

// Every table of the table list attached directly, in list order, then the stand-in.
inline constexpr auto kDirectTables = keep_rows<kept_rows(detail::kDirectRows)>(
    detail::kDirectRows, DirectTable{"local", &detail::attach_local, &local_direct_detach});

}  // namespace zdfuzz
