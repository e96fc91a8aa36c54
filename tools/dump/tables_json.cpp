#include "tables_json.h"

#include <algorithm>
#include <array>
#include <string>

#include "text.h"

namespace zddump {

namespace {

constexpr std::array<const char*, kTableCount> kTableNames = {
    "pat", "pmt", "cat", "nit", "sdt", "bat", "eit", "tdt",
    "tot", "rst", "sis", "mgt", "vct", "stt", "atsc-eit", "ett"};

// The six fields every record begins with. A field the table's record does not carry (the CAT
// keeps no table_id_extension, the RST has no version) is null, so every record has the same
// keys.
Json header(Table table, const RecordContext& context, uint8_t table_id,
            std::optional<uint16_t> extension, std::optional<uint8_t> version,
            std::optional<bool> current_next) {
  Json j;
  j["table"] = table_name(table);
  j["pid"] = context.pid;
  j["table_id"] = table_id;
  j["extension"] = extension ? Json(*extension) : Json(nullptr);
  j["version"] = version ? Json(*version) : Json(nullptr);
  j["current_next"] = current_next ? Json(*current_next) : Json(nullptr);
  return j;
}

// ISO/IEC 13818-1 table 2-34, with the ATSC and SCTE values a receiver meets.
const char* stream_type_label(uint8_t type) {
  switch (type) {
    case 0x01: return "MPEG-1 video";
    case 0x02: return "MPEG-2 video";
    case 0x03: return "MPEG-1 audio";
    case 0x04: return "MPEG-2 audio";
    case 0x05: return "private sections";
    case 0x06: return "PES private data";
    case 0x07: return "MHEG";
    case 0x08: return "DSM-CC";
    case 0x09: return "H.222.1";
    case 0x0A: return "DSM-CC type A";
    case 0x0B: return "DSM-CC type B";
    case 0x0C: return "DSM-CC type C";
    case 0x0D: return "DSM-CC type D";
    case 0x0E: return "auxiliary";
    case 0x0F: return "AAC audio (ADTS)";
    case 0x10: return "MPEG-4 visual";
    case 0x11: return "AAC audio (LATM)";
    case 0x15: return "metadata in PES";
    case 0x1B: return "H.264 video";
    case 0x24: return "HEVC video";
    case 0x81: return "AC-3 audio";
    case 0x86: return "SCTE 35 splice information";
    case 0x87: return "E-AC-3 audio";
    default: return type >= 0x80 ? "user private" : nullptr;
  }
}

}  // namespace

const char* table_name(Table table) { return kTableNames[static_cast<size_t>(table)]; }

std::optional<Table> table_from_name(std::string_view name) {
  for (size_t i = 0; i < kTableCount; ++i)
    if (name == kTableNames[i]) return static_cast<Table>(i);
  return std::nullopt;
}

Json table_json(sectab_pat_t& pat, const RecordContext& context) {
  Json j = header(Table::pat, context, 0x00, pat.i_ts_id, pat.i_version, pat.b_current_next);
  j["transport_stream_id"] = pat.i_ts_id;
  Json programs = Json::array();
  for (sectab_pat_program_t* p = pat.p_first_program; p != nullptr; p = p->p_next) {
    Json program;
    program["program_number"] = p->i_number;
    program["pid"] = p->i_pid;
    programs.push_back(std::move(program));
  }
  j["programs"] = std::move(programs);
  return j;
}

Json table_json(sectab_pmt_t& pmt, const RecordContext& context) {
  Json j = header(Table::pmt, context, 0x02, pmt.i_program_number, pmt.i_version,
                  pmt.b_current_next);
  j["program_number"] = pmt.i_program_number;
  j["pcr_pid"] = pmt.i_pcr_pid;
  j["descriptors"] = descriptor_list_json(pmt.p_first_descriptor, context.psi_descriptors);
  Json streams = Json::array();
  for (sectab_pmt_es_t* es = pmt.p_first_es; es != nullptr; es = es->p_next) {
    Json stream;
    stream["stream_type"] = enum_json(es->i_type, stream_type_label(es->i_type));
    stream["pid"] = es->i_pid;
    stream["descriptors"] = descriptor_list_json(es->p_first_descriptor, context.psi_descriptors);
    streams.push_back(std::move(stream));
  }
  j["streams"] = std::move(streams);
  return j;
}

Json table_json(sectab_cat_t& cat, const RecordContext& context) {
  Json j = header(Table::cat, context, 0x01, std::nullopt, cat.i_version, cat.b_current_next);
  j["descriptors"] = descriptor_list_json(cat.p_first_descriptor, context.psi_descriptors);
  return j;
}

Json table_json(sectab_rst_t& rst, const RecordContext& context) {
  Json j = header(Table::rst, context, 0x71, std::nullopt, std::nullopt, std::nullopt);
  Json events = Json::array();
  for (sectab_rst_event_t* e = rst.p_first_event; e != nullptr; e = e->p_next) {
    Json event;
    event["transport_stream_id"] = e->i_ts_id;
    event["original_network_id"] = e->i_orig_network_id;
    event["service_id"] = e->i_service_id;
    event["event_id"] = e->i_event_id;
    event["running_status"] = enum_json(e->i_running_status, running_status_label(e->i_running_status));
    events.push_back(std::move(event));
  }
  j["events"] = std::move(events);
  return j;
}

}  // namespace zddump
