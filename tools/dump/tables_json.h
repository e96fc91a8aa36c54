// Every table the library delivers, as one JSON record: the table's short name, the PID it came
// from, table_id, table_id_extension, version and current_next, then its own fields, lists and
// descriptors. The text output is rendered from the same record.
#pragma once

#include <zederi9/zederi9.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "descriptors_json.h"
#include "render.h"
#include "stream_clock.h"

namespace zddump {

// The tables the tool shows, in the order of the --table names.
// clang-format off
enum class Table : uint8_t {
  pat,
  pmt,
  cat,
  nit,
  sdt,
  bat,
  eit,
  tdt,
  tot,
  rst,
  sis,
  mgt,
  vct,
  stt,
  atsc_eit,
  ett,
  sit,
  dit,
  rrt,
  ea,
  ait
};
// clang-format on
inline constexpr size_t kTableCount = 21;

// "pat", "pmt", ..., "atsc-eit", "ett": the --table names and the records' "table" value.
const char* table_name(Table table);
std::optional<Table> table_from_name(std::string_view name);

// What a record needs beyond the table itself.
struct RecordContext {
  uint16_t pid = 0;
  // The GPS-UTC offset of the last ATSC STT seen on the stream (0 before any): ATSC event
  // times are GPS seconds and are shown in UTC with it.
  uint8_t gps_utc_offset = 0;
  // The tag space of the PSI tables' descriptors (PMT, CAT) from tag 0x80 on: DVB, or ATSC once
  // the stream shows itself as ATSC (tags 0x40-0x7F are DVB's in any stream). The SI and PSIP
  // tables and the splice section have their own.
  Context psi_descriptors = Context::mpeg_dvb;
  // Where and when: the input's name (null in the record when there is none), the index of the
  // packet that completed the table and that packet's time, when known.
  const std::string* input = nullptr;
  uint64_t packet = 0;
  std::optional<StreamTime> time;
};

// Appends where and when: "file", "packet", "time" and "time_source" (keys the record has not
// got yet).
void set_record_position(Json& record, const RecordContext& context);
// Writes a record's "time" and "time_source" (both null when the time is not known): seconds
// from the start of the input to the microsecond, and how they were found.
void set_record_time(Json& record, const std::optional<StreamTime>& time);

// Per table of the table list (include/zederi9/tables.def), defined in tables_json.cpp: its kind
// and its record; the sectab_tot_t record is a TDT (table_id 0x70) or a TOT (0x73). The records
// take the tables by non-const reference: decoding a descriptor caches its typed record in it,
// as the library's descriptor decoders do.
#define ZEDERI9_TABLE(name, record, ...) \
  Table kind_of(const record& table);    \
  Json table_json(record& table, const RecordContext& context);
#include <zederi9/tables.def>

}  // namespace zddump
