// Every table the library delivers, as one JSON record: the table's short name, the PID it came
// from, table_id, table_id_extension, version and current_next, then its own fields, lists and
// descriptors. The text output is rendered from the same record.
#pragma once

#include <zederi9/zederi9.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "render.h"

namespace zddump {

// The tables the tool shows, in the order of the --table names.
enum class Table : uint8_t {
  pat, pmt, cat, nit, sdt, bat, eit, tdt, tot, rst, sis, mgt, vct, stt, atsc_eit, ett
};
inline constexpr size_t kTableCount = 16;

// "pat", "pmt", ..., "atsc-eit", "ett": the --table names and the records' "table" value.
const char* table_name(Table table);
std::optional<Table> table_from_name(std::string_view name);

// What a record needs beyond the table itself.
struct RecordContext {
  uint16_t pid = 0;
  // The GPS-UTC offset of the last ATSC STT seen on the stream (0 before any): ATSC event
  // times are GPS seconds and are shown in UTC with it.
  uint8_t gps_utc_offset = 0;
};

// A descriptor list as a JSON array, one object per descriptor in wire order.
Json descriptor_list_json(const sectab_descriptor_t* first);

// An ATSC multiple_string_structure (ATSC A/65 6.10): one object per string with its language
// and segments; uncompressed text segments carry "text", the others their bytes in hex.
Json atsc_multiple_string_json(const uint8_t* data, size_t size);

Json table_json(const sectab_pat_t& pat, const RecordContext& context);
Json table_json(const sectab_pmt_t& pmt, const RecordContext& context);
Json table_json(const sectab_cat_t& cat, const RecordContext& context);
Json table_json(const sectab_rst_t& rst, const RecordContext& context);

}  // namespace zddump
