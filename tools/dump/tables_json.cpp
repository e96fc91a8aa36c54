/*
 * Turns decoded tables into Json records, one table_json overload for each table struct. An
 * overload starts with header(), which writes the keys all records share, then adds the table's
 * own fields and walks the struct's linked lists into arrays. Keys come out in the order they are
 * added, so the order of the statements is the order of the output. Raw numbers go out beside
 * their labels or converted times, so a value without a known meaning is still visible.
 * kTableNames, kind_of and table_json have to be extended together when a table type is added.
 */
#include "tables_json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "descriptor_fields.h"
#include "splice_json.h"
#include "text.h"
#include "timefmt.h"

namespace zddump {

namespace {

// The position in this array is the numeric value of Table: table_name indexes it and
// table_from_name turns a position back into a Table. The assertion below notices a missing name
// but not two names in the wrong order, so a new entry must go at the place its enumerator has.
constexpr std::array<const char*, kTableCount> kTableNames = {
    "pat", "pmt", "cat", "nit",      "sdt", "bat", "eit", "tdt", "tot", "rst", "sis",
    "mgt", "vct", "stt", "atsc-eit", "ett", "sit", "dit", "rrt", "ea",  "ait"};
// Every kind has its name: a name left out would read as null.
static_assert(kTableNames.back() != nullptr);

// The six fields every record begins with, then where and when the table was completed. A field
// the table's record does not carry (the CAT keeps no table_id_extension, the RST has no
// version) is null, so every record has the same keys.
// A key the object does not have yet, appended without looking for it among the others.
void append_new(Json& object, const char* key, Json value) {
  // The ordered object type is built on a vector of key and value pairs, and the cast reaches that
  // vector directly. This skips the search operator[] would make, and with it the check for
  // duplicates, so a key appended twice would appear twice in the output. get_ref throws if the
  // value is not an object.
  static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>())
      .emplace_back(key, std::move(value));
}

// Seconds are rounded to whole microseconds, which keeps meaningless floating-point digits out of
// the output: 1.23456789 becomes 1234568 after scaling and rounding, then 1.234568. Without a time
// the value is null.
Json time_value(const std::optional<StreamTime>& time) {
  return time ? Json(std::round(time->seconds * 1e6) / 1e6) : Json(nullptr);
}
// Null in the same case as time_value, so a record has both a time and its source or neither.
Json time_source_value(const std::optional<StreamTime>& time) {
  return time ? Json(time_source_name(time->source)) : Json(nullptr);
}

// Builds the ten keys that open a record: six here and four from set_record_position. A table that
// lacks an extension, version or current_next passes nullopt, which is written as null so that the
// key is still there.
Json header(Table table, const RecordContext& context, uint8_t table_id,
            std::optional<uint16_t> extension, std::optional<uint8_t> version,
            std::optional<bool> current_next) {
  // Room for the keys of most records at once: the object grows by copying its keys.
  constexpr size_t kRecordKeys = 20;
  // The value has to be an object before get_ref is called on it, because a default Json is null
  // and get_ref would throw.
  Json j = Json::object();
  // Ten of the 20 reserved places go to the common keys, which leaves ten for the table's own
  // fields. A longer record still works and only costs a reallocation.
  j.get_ref<Json::object_t&>().reserve(kRecordKeys);
  append_new(j, "table", table_name(table));
  append_new(j, "pid", context.pid);
  append_new(j, "table_id", table_id);
  append_new(j, "extension", extension ? Json(*extension) : Json(nullptr));
  append_new(j, "version", version ? Json(*version) : Json(nullptr));
  append_new(j, "current_next", current_next ? Json(*current_next) : Json(nullptr));
  set_record_position(j, context);
  return j;
}

}  // namespace

// Appends without looking for existing keys, so it must run once for a record that does not have
// these four keys yet. To change the time afterwards, use set_record_time.
void set_record_position(Json& record, const RecordContext& context) {
  append_new(record, "file", context.input ? Json(*context.input) : Json(nullptr));
  append_new(record, "packet", context.packet);
  append_new(record, "time", time_value(context.time));
  append_new(record, "time_source", time_source_value(context.time));
}

// Unlike set_record_position this goes through operator[], so existing values are replaced where
// they stand and the key order does not change. Time and source are set together so that they
// cannot disagree.
void set_record_time(Json& record, const std::optional<StreamTime>& time) {
  record["time"] = time_value(time);
  record["time_source"] = time_source_value(time);
}

namespace {

// The header of a record that keeps its section's table_id, extension, version and
// current_next (every table but the PAT, PMT, CAT and RST).
template <class T>
Json header(Table table, const RecordContext& context, const T& t) {
  // T must have the four members named here. A struct without one of them does not compile with
  // this overload and has to call the longer one with nullopt or a constant.
  return header(table, context, t.i_table_id, t.i_extension, t.i_version, t.b_current_next);
}

// stream_type: ISO/IEC 13818-1 table 2-34, then the user-private values that ATSC and SCTE
// assign and receivers meet.
constexpr fields::Label kStreamTypes[] = {
    {0x01, "MPEG-1 video"},
    {0x02, "MPEG-2 video"},
    {0x03, "MPEG-1 audio"},
    {0x04, "MPEG-2 audio"},
    {0x05, "private sections"},
    {0x06, "PES private data"},
    {0x07, "MHEG"},
    {0x08, "DSM-CC"},
    {0x09, "H.222.1"},
    {0x0A, "DSM-CC type A"},
    {0x0B, "DSM-CC type B"},
    {0x0C, "DSM-CC type C"},
    {0x0D, "DSM-CC type D"},
    {0x0E, "auxiliary"},
    {0x0F, "AAC audio (ADTS)"},
    {0x10, "MPEG-4 visual"},
    {0x11, "AAC audio (LATM)"},
    {0x12, "MPEG-4 SL or FlexMux in PES"},
    {0x13, "MPEG-4 SL or FlexMux in sections"},
    {0x14, "DSM-CC synchronized download"},
    {0x15, "metadata in PES"},
    {0x16, "metadata in sections"},
    {0x17, "metadata in a DSM-CC data carousel"},
    {0x18, "metadata in a DSM-CC object carousel"},
    {0x19, "metadata in DSM-CC synchronized download"},
    {0x1A, "MPEG-2 IPMP"},
    {0x1B, "H.264 video"},
    {0x1C, "MPEG-4 audio without transport syntax"},
    {0x1D, "MPEG-4 text"},
    {0x1E, "auxiliary video (ISO/IEC 23002-3)"},
    {0x1F, "SVC video sub-bitstream"},
    {0x20, "MVC video sub-bitstream"},
    {0x21, "JPEG 2000 video"},
    {0x22, "MPEG-2 additional view video (stereoscopic 3D)"},
    {0x23, "H.264 additional view video (stereoscopic 3D)"},
    {0x24, "HEVC video"},
    {0x25, "HEVC temporal video subset"},
    {0x26, "MVCD video sub-bitstream"},
    {0x27, "timeline and external media information"},
    {0x28, "HEVC enhancement sub-partition, scalable (TemporalId 0)"},
    {0x29, "HEVC temporal enhancement sub-partition, scalable"},
    {0x2A, "HEVC enhancement sub-partition, multi-view (TemporalId 0)"},
    {0x2B, "HEVC temporal enhancement sub-partition, multi-view"},
    {0x2C, "green access units in sections"},
    {0x2D, "MPEG-H 3D audio (MHAS), main stream"},
    {0x2E, "MPEG-H 3D audio (MHAS), auxiliary stream"},
    {0x2F, "quality access units in sections"},
    {0x30, "media orchestration access units in sections"},
    {0x31, "HEVC motion-constrained tile set sub-stream"},
    {0x32, "JPEG XS video"},
    {0x33, "VVC video"},
    {0x34, "VVC temporal video subset"},
    {0x35, "EVC video"},
    {0x7F, "IPMP"},
    {0x80, "DigiCipher II video"},
    {0x81, "AC-3 audio"},
    {0x82, "SCTE 27 subtitles"},
    {0x86, "SCTE 35 splice information"},
    {0x87, "E-AC-3 audio"},
    {0x95, "ATSC data service table"},
    {0xEA, "VC-1 video"},
};

// The descriptors of a PSI table (PMT, CAT). ETSI EN 300 468 claims the tags 0x40-0x7F and ATSC
// leaves them alone, so they read as DVB in any stream (a stream may carry DVB SI and ATSC PSIP
// at once); from 0x80 on, a tag means what the stream's own standard says.
Json psi_descriptor_list_json(sectab_descriptor_t* first, Context context) {
  // Tag 0x48 is read as DVB even when the context is ATSC, whereas 0x0A and 0x81 are read in the
  // context passed in. An empty loop gives an empty array, not null.
  Json list = Json::array();
  // In DVB a private_data_specifier descriptor governs the private descriptors that follow it in
  // the same loop. The lookup is therefore given the start of the loop together with the current
  // descriptor.
  for (sectab_descriptor_t* d = first; d != nullptr; d = d->p_next)
    list.push_back(
        descriptor_json(d, d->i_tag >= 0x40 && d->i_tag <= 0x7F ? Context::mpeg_dvb : context,
                        sectab_PrivateDataSpecifierOf(first, d)));
  return list;
}

Json running_status_json(uint8_t status) { return enum_json(status, running_status_label(status)); }

// The transport stream loop of a NIT or a BAT.
template <class Ts>
Json transport_streams_json(Ts* first) {
  // A template because the NIT and the BAT have separate struct types for the same loop; the
  // members used here must have the same names in both.
  Json list = Json::array();
  for (Ts* ts = first; ts != nullptr; ts = ts->p_next) {
    // A default Json is null and turns into an object when the first key is assigned. The other
    // loops build their entries in the same way.
    Json entry;
    entry["transport_stream_id"] = ts->i_ts_id;
    entry["original_network_id"] = ts->i_orig_network_id;
    entry["descriptors"] = descriptor_list_json(ts->p_first_descriptor, Context::mpeg_dvb);
    list.push_back(std::move(entry));
  }
  return list;
}

// ATSC A/65 table 6.3.
std::string mgt_table_type_label(uint16_t type) {
  // Returns a string and not a pointer, since some labels contain a computed number. There is a
  // label for every value: what no case or range covers is "reserved".
  switch (type) {
    case 0x0000:
      return "terrestrial VCT, current";
    case 0x0001:
      return "terrestrial VCT, next";
    case 0x0002:
      return "cable VCT, current";
    case 0x0003:
      return "cable VCT, next";
    case 0x0004:
      return "channel ETT";
    case 0x0005:
      return "DCCSCT";
    default:
      break;
  }
  // The offset within the range is the index of the table, so 0x0103 reads as "EIT-3" and 0x0202
  // as "event ETT-2".
  if (type >= 0x0100 && type <= 0x017F) return "EIT-" + std::to_string(type - 0x0100);
  if (type >= 0x0200 && type <= 0x027F) return "event ETT-" + std::to_string(type - 0x0200);
  // This range starts at 0x0301 because the low byte is the region itself and region 0 is not
  // used. 0x0300 therefore falls through to "reserved", and 0x0305 is region 5.
  if (type >= 0x0301 && type <= 0x03FF) return "RRT, region " + std::to_string(type - 0x0300);
  if (type >= 0x1400 && type <= 0x14FF) return "DCCT, dcc_id " + std::to_string(type - 0x1400);
  if (type >= 0x1000 && type <= 0x13FF) return "user private";
  return "reserved";
}

// ATSC A/65 table 6.5.
const char* modulation_label(uint8_t mode) {
  // Gives null for 0x00 and for 0x06 to 0x7F, which have no meaning in the table; values from 0x80
  // up are all "private".
  switch (mode) {
    case 0x01:
      return "analog";
    case 0x02:
      return "SCTE mode 1 (64-QAM)";
    case 0x03:
      return "SCTE mode 2 (256-QAM)";
    case 0x04:
      return "8-VSB";
    case 0x05:
      return "16-VSB";
    default:
      return mode >= 0x80 ? "private" : nullptr;
  }
}

// ATSC A/65 table 6.7.
const char* atsc_service_type_label(uint8_t type) {
  // Null means that the type has no label here; callers pass it on to enum_json together with the
  // number.
  switch (type) {
    case 0x01:
      return "analog television";
    case 0x02:
      return "ATSC digital television";
    case 0x03:
      return "ATSC audio";
    case 0x04:
      return "ATSC data only service";
    case 0x05:
      return "ATSC software download service";
    default:
      return nullptr;
  }
}

// ETM_location of a virtual channel (ATSC A/65 table 6.6) and of an event (table 6.14).
const char* etm_location_label(uint8_t location, bool event) {
  // The flag matters for value 2 only, which points to a different place for a channel than for an
  // event. The VCT passes false and the ATSC EIT passes true.
  switch (location) {
    case 0:
      return "no ETM";
    case 1:
      return "ETM in the PTC carrying this PSIP";
    case 2:
      return event ? "ETM in the PTC carrying this event" : "ETM in the PTC given by channel_TSID";
    default:
      return "reserved";
  }
}

// A multiple_string_structure, and its bytes in hex beside it when part of it could not be
// shown as text (compressed segments, modes that are not text, a structure cut short).
void put_multiple_string(Json& j, const std::string& key, const uint8_t* data, size_t size) {
  Json strings = atsc_multiple_string_json(data, size);
  // One incomplete string is enough to set this, since the hex dump covers the whole structure and
  // not a single string. A title with a compressed segment that could not be decoded gives both
  // "title" and "title_bytes".
  bool partial = false;
  for (const Json& s : strings)
    partial = partial || s.contains("undecoded_segments") || s.contains("truncated");
  // The strings are moved only after the loop has examined them, because they are no longer there
  // to inspect afterwards.
  j[key] = std::move(strings);
  if (partial) j[key + "_bytes"] = hex_string(data, size);
}

}  // namespace

const char* stream_type_label(uint8_t type) {
  // The table is searched before the range test, so an assigned value above 0x80 keeps its own
  // name: 0x81 is "AC-3 audio" while 0x90 is "user private". An unassigned value below 0x80, such
  // as 0x36, gives null.
  if (const char* label = fields::find(kStreamTypes, type)) return label;
  return type >= 0x80 ? "user private" : nullptr;
}

// There is no range check, so the argument must be one of the declared table kinds.
const char* table_name(Table table) { return kTableNames[static_cast<size_t>(table)]; }

// The inverse of table_name. The comparison is exact and case-sensitive, so "PAT" is not found,
// and an unknown name gives nullopt.
std::optional<Table> table_from_name(std::string_view name) {
  for (size_t i = 0; i < kTableCount; ++i)
    if (name == kTableNames[i]) return static_cast<Table>(i);
  return std::nullopt;
}

// These overloads let generic code get the Table value from the type of the struct alone. In all
// but the TOT overload the argument is not read and serves only to select the function.
Table kind_of(const sectab_pat_t&) { return Table::pat; }
Table kind_of(const sectab_pmt_t&) { return Table::pmt; }
Table kind_of(const sectab_cat_t&) { return Table::cat; }
Table kind_of(const sectab_nit_t&) { return Table::nit; }
Table kind_of(const sectab_sdt_t&) { return Table::sdt; }
Table kind_of(const sectab_bat_t&) { return Table::bat; }
Table kind_of(const sectab_eit_t&) { return Table::eit; }
// The TDT and the TOT share one struct, so the type cannot tell them apart and the table_id has
// to. table_json makes the same test for this struct, and the two must agree or a record would be
// named differently from its kind.
Table kind_of(const sectab_tot_t& t) { return t.i_table_id == 0x70 ? Table::tdt : Table::tot; }
Table kind_of(const sectab_rst_t&) { return Table::rst; }
Table kind_of(const sectab_sis_t&) { return Table::sis; }
Table kind_of(const sectab_atsc_mgt_t&) { return Table::mgt; }
Table kind_of(const sectab_atsc_vct_t&) { return Table::vct; }
Table kind_of(const sectab_atsc_stt_t&) { return Table::stt; }
Table kind_of(const sectab_atsc_eit_t&) { return Table::atsc_eit; }
Table kind_of(const sectab_atsc_ett_t&) { return Table::ett; }
Table kind_of(const sectab_sit_t&) { return Table::sit; }
Table kind_of(const sectab_dit_t&) { return Table::dit; }
Table kind_of(const sectab_ait_t&) { return Table::ait; }
Table kind_of(const sectab_atsc_rrt_t&) { return Table::rrt; }
Table kind_of(const sectab_scte18_ea_t&) { return Table::ea; }

Json table_json(sectab_pat_t& pat, const RecordContext& context) {
  // The table_id is a constant because the PAT struct is not asked for one. The transport stream
  // id serves as the extension and is repeated below under its own name.
  Json j = header(Table::pat, context, 0x00, pat.i_ts_id, pat.i_version, pat.b_current_next);
  j["transport_stream_id"] = pat.i_ts_id;
  Json programs = Json::array();
  // Program number 0 is listed like the others, although its PID carries the network information
  // and not a PMT. A reader of the record has to tell it apart by the number.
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
  // The program number is the table_id_extension of a PMT, so it appears both as "extension" and
  // as "program_number".
  Json j =
      header(Table::pmt, context, 0x02, pmt.i_program_number, pmt.i_version, pmt.b_current_next);
  j["program_number"] = pmt.i_program_number;
  j["pcr_pid"] = pmt.i_pcr_pid;
  // The meaning of tags outside the DVB range depends on the stream, so the context comes from the
  // caller and not from the table. The loops of the elementary streams below use the same one.
  j["descriptors"] = psi_descriptor_list_json(pmt.p_first_descriptor, context.psi_descriptors);
  Json streams = Json::array();
  for (sectab_pmt_es_t* es = pmt.p_first_es; es != nullptr; es = es->p_next) {
    Json stream;
    // The label may be null for an unassigned type; the number is passed as well, so the type is
    // not lost.
    stream["stream_type"] = enum_json(es->i_type, stream_type_label(es->i_type));
    stream["pid"] = es->i_pid;
    stream["descriptors"] =
        psi_descriptor_list_json(es->p_first_descriptor, context.psi_descriptors);
    streams.push_back(std::move(stream));
  }
  j["streams"] = std::move(streams);
  return j;
}

Json table_json(sectab_cat_t& cat, const RecordContext& context) {
  // A CAT has no extension of its own, hence the nullopt; version and current_next are written as
  // usual.
  Json j = header(Table::cat, context, 0x01, std::nullopt, cat.i_version, cat.b_current_next);
  j["descriptors"] = psi_descriptor_list_json(cat.p_first_descriptor, context.psi_descriptors);
  return j;
}

Json table_json(sectab_nit_t& nit, const RecordContext& context) {
  Json j = header(Table::nit, context, nit);
  j["network_id"] = nit.i_network_id;
  // The table_id says which network is described: 0x40 is the one carrying the table, and 0x41 is
  // another one.
  j["actual"] = nit.i_table_id == 0x40;
  j["descriptors"] = descriptor_list_json(nit.p_first_descriptor, Context::mpeg_dvb);
  j["transport_streams"] = transport_streams_json(nit.p_first_ts);
  return j;
}

Json table_json(sectab_sdt_t& sdt, const RecordContext& context) {
  Json j = header(Table::sdt, context, sdt);
  // In an SDT the extension is the id of the transport stream described, which need not be the
  // stream the table was read from.
  j["transport_stream_id"] = sdt.i_extension;
  j["original_network_id"] = sdt.i_orig_network_id;
  // 0x42 describes the stream that carries the table; 0x46 describes another stream and gives
  // false.
  j["actual"] = sdt.i_table_id == 0x42;
  Json services = Json::array();
  for (sectab_sdt_service_t* s = sdt.p_first_service; s != nullptr; s = s->p_next) {
    Json service;
    service["service_id"] = s->i_service_id;
    service["eit_schedule"] = s->b_eit_schedule;
    service["eit_present_following"] = s->b_eit_present;
    service["running_status"] = running_status_json(s->i_running_status);
    service["free_ca_mode"] = s->b_free_ca;
    service["descriptors"] = descriptor_list_json(s->p_first_descriptor, Context::mpeg_dvb);
    services.push_back(std::move(service));
  }
  j["services"] = std::move(services);
  return j;
}

Json table_json(sectab_bat_t& bat, const RecordContext& context) {
  Json j = header(Table::bat, context, bat);
  // The BAT uses its extension for the bouquet id. There is no "actual" key, because a BAT has a
  // single table_id and makes no such distinction.
  j["bouquet_id"] = bat.i_extension;
  j["descriptors"] = descriptor_list_json(bat.p_first_descriptor, Context::mpeg_dvb);
  j["transport_streams"] = transport_streams_json(bat.p_first_ts);
  return j;
}

Json table_json(sectab_eit_t& eit, const RecordContext& context) {
  Json j = header(Table::eit, context, eit);
  // The extension of an EIT is the service id, so one record holds the events of a single service.
  j["service_id"] = eit.i_extension;
  j["transport_stream_id"] = eit.i_ts_id;
  j["original_network_id"] = eit.i_orig_network_id;
  // ETSI EN 300 468 5.2.4: 0x4E/0x4F present/following, 0x50-0x5F/0x60-0x6F schedules; actual
  // transport stream first.
  j["actual"] = eit.i_table_id == 0x4E || (eit.i_table_id >= 0x50 && eit.i_table_id <= 0x5F);
  // Schedules start at 0x50. Table 0x4F is therefore present/following for another stream, with
  // both flags false, and 0x60 is a schedule for another stream, with "actual" false and
  // "schedule" true.
  j["schedule"] = eit.i_table_id >= 0x50;
  j["segment_last_section_number"] = eit.i_segment_last_section_number;
  j["last_table_id"] = eit.i_last_table_id;
  Json events = Json::array();
  for (sectab_eit_event_t* e = eit.p_first_event; e != nullptr; e = e->p_next) {
    Json event;
    event["event_id"] = e->i_event_id;
    // An event marked b_nvod has no start time of its own, so its field is not passed to dvb_time,
    // which would read the bits as a date.
    event["start_time"] = e->b_nvod ? std::string("undefined") : dvb_time(e->i_start_time);
    // The field holds six BCD digits for hours, minutes and seconds, so 0x013000 is one hour and
    // thirty minutes and not a binary count of seconds.
    event["duration"] = bcd_duration(e->i_duration);
    event["running_status"] = running_status_json(e->i_running_status);
    event["free_ca_mode"] = e->b_free_ca;
    event["nvod_reference"] = e->b_nvod;
    event["descriptors"] = descriptor_list_json(e->p_first_descriptor, Context::mpeg_dvb);
    events.push_back(std::move(event));
  }
  j["events"] = std::move(events);
  return j;
}

Json table_json(sectab_tot_t& tot, const RecordContext& context) {
  // The same struct serves both tables. The flag decides the name in the header and whether the
  // record has a descriptor list.
  const bool tdt = tot.i_table_id == 0x70;
  Json j = header(tdt ? Table::tdt : Table::tot, context, tot);
  j["utc_time"] = dvb_time(tot.i_utc_time);
  // A TDT carries only the time, so the key is left out there and is not written as an empty list.
  // A TOT without descriptors does get an empty list.
  if (!tdt) j["descriptors"] = descriptor_list_json(tot.p_first_descriptor, Context::mpeg_dvb);
  return j;
}

Json table_json(sectab_rst_t& rst, const RecordContext& context) {
  // The RST has no extension, version or current_next, so all three are null and the table_id is a
  // constant. Without a version, one RST cannot be recognised as a repeat of another by that
  // field.
  Json j = header(Table::rst, context, 0x71, std::nullopt, std::nullopt, std::nullopt);
  Json events = Json::array();
  for (sectab_rst_event_t* e = rst.p_first_event; e != nullptr; e = e->p_next) {
    Json event;
    event["transport_stream_id"] = e->i_ts_id;
    event["original_network_id"] = e->i_orig_network_id;
    event["service_id"] = e->i_service_id;
    event["event_id"] = e->i_event_id;
    event["running_status"] = running_status_json(e->i_running_status);
    events.push_back(std::move(event));
  }
  j["events"] = std::move(events);
  return j;
}

Json table_json(sectab_sis_t& sis, const RecordContext& context) {
  Json j = header(Table::sis, context, sis);
  j["protocol_version"] = sis.i_protocol_version;
  j["encrypted_packet"] = sis.b_encrypted_packet;
  j["encryption_algorithm"] =
      enum_json(sis.i_encryption_algorithm, encryption_algorithm_label(sis.i_encryption_algorithm));
  // The adjustment is written as it stands in the section and is not added to any time in this
  // function.
  j["pts_adjustment"] = sis.i_pts_adjustment;
  j["cw_index"] = sis.i_cw_index;
  j["tier"] = sis.i_tier;
  j["splice_command_type"] =
      enum_json(sis.i_splice_command_type, sectab_splice_command_name(sis.i_splice_command_type));
  j["splice_command_length"] = sis.i_splice_command_length;
  // The command gets the whole section and not just its type, since its fields are in the same
  // struct, and the GPS offset for any time that needs converting.
  j["splice_command"] = splice_command_json(sis, context.gps_utc_offset);
  j["descriptor_loop_length"] = sis.i_descriptors_length;
  j["descriptors"] = descriptor_list_json(sis.p_first_descriptor, Context::splice);
  // The key exists only when the section has such bytes. This differs from the common keys, which
  // are null when there is nothing to show.
  if (sis.p_stuffing != nullptr)
    j["alignment_stuffing"] = hex_string(sis.p_stuffing, sis.i_stuffing_length);
  // An encrypted section: command, loop and stuffing enciphered, up to and including E_CRC_32.
  if (sis.p_encrypted != nullptr)
    j["encrypted_bytes"] = hex_string(sis.p_encrypted, sis.i_encrypted_length);
  return j;
}

Json table_json(sectab_atsc_mgt_t& mgt, const RecordContext& context) {
  Json j = header(Table::mgt, context, mgt);
  j["protocol_version"] = mgt.i_protocol_version;
  Json tables = Json::array();
  for (sectab_atsc_mgt_table_t* t = mgt.p_first_table; t != nullptr; t = t->p_next) {
    Json entry;
    entry["table_type"] = enum_json(t->i_table_type, mgt_table_type_label(t->i_table_type));
    entry["pid"] = t->i_table_type_pid;
    // This is the version of the listed table; the "version" at the top of the record is that of
    // the MGT itself.
    entry["version"] = t->i_table_type_version;
    entry["number_bytes"] = t->i_number_bytes;
    entry["descriptors"] = descriptor_list_json(t->p_first_descriptor, Context::atsc);
    tables.push_back(std::move(entry));
  }
  j["tables"] = std::move(tables);
  // These descriptors belong to the MGT as a whole and are separate from the loop each listed
  // table has.
  j["descriptors"] = descriptor_list_json(mgt.p_first_descriptor, Context::atsc);
  return j;
}

Json table_json(sectab_atsc_vct_t& vct, const RecordContext& context) {
  Json j = header(Table::vct, context, vct);
  j["transport_stream_id"] = vct.i_extension;
  j["protocol_version"] = vct.i_protocol_version;
  j["cable"] = vct.b_cable_vct;
  Json channels = Json::array();
  for (sectab_atsc_vct_channel_t* c = vct.p_first_channel; c != nullptr; c = c->p_next) {
    Json channel;
    // short_name: seven UTF-16 code units, padded with zeros.
    std::string name;
    // The arguments 0 and 0x3F select uncompressed text in UTF-16. sizeof gives the full length of
    // the name only because the member is an array; it would be wrong for a pointer.
    atsc_segment_text(0, 0x3F, c->i_short_name, sizeof c->i_short_name, name);
    // The padding arrives as NUL characters in the string. "NEWS" fills four of the seven places,
    // and the three NULs after it are removed here so that they do not end up in the Json text.
    name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
    channel["short_name"] = name;
    channel["major_channel_number"] = c->i_major_number;
    channel["minor_channel_number"] = c->i_minor_number;
    channel["modulation_mode"] = enum_json(c->i_modulation, modulation_label(c->i_modulation));
    channel["carrier_frequency"] = c->i_carrier_freq;
    channel["channel_tsid"] = c->i_channel_tsid;
    channel["program_number"] = c->i_program_number;
    // The false selects the wording for a channel, where value 2 refers to the channel_TSID.
    channel["etm_location"] =
        enum_json(c->i_etm_location, etm_location_label(c->i_etm_location, false));
    channel["access_controlled"] = c->b_access_controlled;
    channel["hidden"] = c->b_hidden;
    channel["path_select"] = c->b_path_select;
    channel["out_of_band"] = c->b_out_of_band;
    channel["hide_guide"] = c->b_hide_guide;
    channel["service_type"] =
        enum_json(c->i_service_type, atsc_service_type_label(c->i_service_type));
    channel["source_id"] = c->i_source_id;
    channel["descriptors"] = descriptor_list_json(c->p_first_descriptor, Context::atsc);
    channels.push_back(std::move(channel));
  }
  j["channels"] = std::move(channels);
  // The loop for the whole table, which comes after the channels and is distinct from the loop in
  // each of them.
  j["descriptors"] = descriptor_list_json(vct.p_first_descriptor, Context::atsc);
  return j;
}

Json table_json(sectab_atsc_stt_t& stt, const RecordContext& context) {
  Json j = header(Table::stt, context, stt);
  j["system_time"] = stt.i_system_time;
  j["gps_utc_offset"] = stt.i_gps_utc_offset;
  // The STT brings its own offset between GPS and UTC, so that is used here; the ATSC EIT and the
  // emergency alert have none and take it from the context.
  j["utc_time"] = gps_time(stt.i_system_time, stt.i_gps_utc_offset);
  Json daylight;
  // The 16 bits are split into the top bit for the status, bits 12 to 8 for the day and the low
  // byte for the hour. 0x8A02 gives true, day 10 and hour 2.
  daylight["ds_status"] = (stt.i_daylight_savings & 0x8000) != 0;
  daylight["ds_day_of_month"] = (stt.i_daylight_savings >> 8) & 0x1F;
  daylight["ds_hour"] = stt.i_daylight_savings & 0xFF;
  j["daylight_savings"] = std::move(daylight);
  j["descriptors"] = descriptor_list_json(stt.p_first_descriptor, Context::atsc);
  return j;
}

Json table_json(sectab_atsc_eit_t& eit, const RecordContext& context) {
  Json j = header(Table::atsc_eit, context, eit);
  j["source_id"] = eit.i_source_id;
  j["protocol_version"] = eit.i_protocol_version;
  Json events = Json::array();
  for (sectab_atsc_eit_event_t* e = eit.p_first_event; e != nullptr; e = e->p_next) {
    Json event;
    event["event_id"] = e->i_event_id;
    // The start is in GPS seconds, which run ahead of UTC by the leap seconds, so the result is
    // only as good as the offset in the context. The raw count is kept in the next key, from which
    // the time can be worked out again.
    event["start_time"] = gps_time(e->i_start_time, context.gps_utc_offset);
    event["start_time_gps"] = e->i_start_time;
    // The true selects the wording for an event, where value 2 refers to the event and not to a
    // channel.
    event["etm_location"] =
        enum_json(e->i_etm_location, etm_location_label(e->i_etm_location, true));
    event["length_in_seconds"] = e->i_length_seconds;
    event["duration"] = seconds_duration(e->i_length_seconds);
    // May add a second key, "title_bytes", when part of the title could not be shown as text.
    put_multiple_string(event, "title", e->i_title, e->i_title_length);
    event["descriptors"] = descriptor_list_json(e->p_first_descriptor, Context::atsc);
    events.push_back(std::move(event));
  }
  j["events"] = std::move(events);
  return j;
}

Json table_json(sectab_atsc_ett_t& ett, const RecordContext& context) {
  Json j = header(Table::ett, context, ett);
  j["protocol_version"] = ett.i_protocol_version;
  j["etm_id"] = ett.i_etm_id;
  // ETM_id (ATSC A/65 table 6.16): source_id, then event_id and 0b10 for an event's text.
  j["source_id"] = ett.i_etm_id >> 16;
  // The two lowest bits tell the kinds of text apart. For 0x00030016 the source is 3, the low bits
  // are 0b10 and the next 14 bits give event 5. A channel's text has 0b00 there, and its record
  // has no event_id key.
  if ((ett.i_etm_id & 0x3) == 0x2) j["event_id"] = (ett.i_etm_id >> 2) & 0x3FFF;
  put_multiple_string(j, "text", ett.p_etm_data, ett.i_etm_length);
  return j;
}

// The selection information of a partial transport stream: the transmission's descriptors, then
// the services kept.
Json table_json(sectab_sit_t& sit, const RecordContext& context) {
  Json j = header(Table::sit, context, sit);
  // These descriptors apply to the whole transmission, hence a key of their own name in place of
  // the usual "descriptors".
  j["transmission_info"] = descriptor_list_json(sit.p_first_descriptor, Context::mpeg_dvb);
  Json services = Json::array();
  for (sectab_sit_service_t* s = sit.p_first_service; s != nullptr; s = s->p_next) {
    Json service;
    service["service_id"] = s->i_service_id;
    service["running_status"] = running_status_json(s->i_running_status);
    service["descriptors"] = descriptor_list_json(s->p_first_descriptor, Context::mpeg_dvb);
    services.push_back(std::move(service));
  }
  j["services"] = std::move(services);
  return j;
}

// A short-form section: no extension, version or current_next on the wire.
Json table_json(sectab_dit_t& dit, const RecordContext& context) {
  // The struct does have a table_id, but not the other three members, so the longer header is
  // called with nullopt for them.
  Json j = header(Table::dit, context, dit.i_table_id, std::nullopt, std::nullopt, std::nullopt);
  j["transition_flag"] = dit.b_transition_flag;
  return j;
}

// A rating region: its name, its dimensions and their values, every name a multiple string.
Json table_json(sectab_atsc_rrt_t& rrt, const RecordContext& context) {
  Json j = header(Table::rrt, context, rrt);
  j["rating_region"] = rrt.i_rating_region;
  j["protocol_version"] = rrt.i_protocol_version;
  put_multiple_string(j, "rating_region_name", rrt.i_region_name, rrt.i_region_name_length);
  Json dimensions = Json::array();
  // Two nested lists: each dimension owns the list of its values, and the order of both is kept
  // because a rating refers to its dimension and value by position.
  for (sectab_atsc_rrt_dimension_t* d = rrt.p_first_dimension; d != nullptr; d = d->p_next) {
    Json dimension;
    put_multiple_string(dimension, "dimension_name", d->i_name, d->i_name_length);
    dimension["graduated_scale"] = d->b_graduated_scale;
    // This is the field of the struct and is not counted from the list walked below.
    dimension["values_defined"] = d->i_values_defined;
    Json values = Json::array();
    for (sectab_atsc_rrt_value_t* v = d->p_first_value; v != nullptr; v = v->p_next) {
      // Starts as null and becomes an object inside put_multiple_string, when the first key is
      // assigned.
      Json value;
      put_multiple_string(value, "abbrev_rating_value", v->i_abbrev, v->i_abbrev_length);
      put_multiple_string(value, "rating_value", v->i_value, v->i_value_length);
      values.push_back(std::move(value));
    }
    dimension["values"] = std::move(values);
    dimensions.push_back(std::move(dimension));
  }
  j["dimensions"] = std::move(dimensions);
  j["descriptors"] = descriptor_list_json(rrt.p_first_descriptor, Context::atsc);
  return j;
}

// The cable emergency alert: ASCII codes as text, the texts as multiple strings, the start time
// in UTC beside its GPS seconds.
Json table_json(sectab_scte18_ea_t& ea, const RecordContext& context) {
  Json j = header(Table::ea, context, ea);
  // The alert's sequence number occupies the place of the version, so the same number appears
  // under both names.
  j["sequence_number"] = ea.i_version;
  j["protocol_version"] = ea.i_protocol_version;
  j["eas_event_id"] = ea.i_event_id;
  // The originator code fills its whole array, so sizeof is its length; the event code varies and
  // has a length field.
  j["eas_originator_code"] = latin1_text(ea.i_originator_code, sizeof ea.i_originator_code);
  j["eas_event_code"] = latin1_text(ea.i_event_code, ea.i_event_code_length);
  put_multiple_string(j, "nature_of_activation_text", ea.i_nature_of_activation,
                      ea.i_nature_of_activation_length);
  j["alert_message_time_remaining"] = ea.i_time_remaining;
  j["event_start_time_gps"] = ea.i_event_start_time;
  // A start of 0 means that the alert applies at once, and converting it would show the GPS epoch
  // in 1980. Both branches are wrapped in Json to give the conditional a single type. The raw
  // seconds stay in the key before this one.
  j["event_start_time"] = ea.i_event_start_time == 0
                              ? Json("now")
                              : Json(gps_time(ea.i_event_start_time, context.gps_utc_offset));
  j["event_duration"] = ea.i_event_duration;
  j["alert_priority"] = ea.i_alert_priority;
  j["details_oob_source_id"] = ea.i_details_oob_source_id;
  j["details_major_channel_number"] = ea.i_details_major_channel_number;
  j["details_minor_channel_number"] = ea.i_details_minor_channel_number;
  j["audio_oob_source_id"] = ea.i_audio_oob_source_id;
  put_multiple_string(j, "alert_text", ea.p_alert_text, ea.i_alert_text_length);
  Json locations = Json::array();
  for (sectab_scte18_ea_location_t* l = ea.p_first_location; l != nullptr; l = l->p_next) {
    Json location;
    location["state_code"] = l->i_state_code;
    location["county_subdivision"] = l->i_county_subdivision;
    location["county_code"] = l->i_county_code;
    locations.push_back(std::move(location));
  }
  j["locations"] = std::move(locations);
  Json exceptions = Json::array();
  for (sectab_scte18_ea_exception_t* e = ea.p_first_exception; e != nullptr; e = e->p_next) {
    Json exception;
    exception["in_band_reference"] = e->b_in_band_reference;
    // The flag says which way the channel is identified, and only the matching keys are written:
    // the major and minor numbers in band, the source id out of band. A reader has to check
    // in_band_reference before looking for them.
    if (e->b_in_band_reference) {
      exception["major_channel_number"] = e->i_major_channel_number;
      exception["minor_channel_number"] = e->i_minor_channel_number;
    } else {
      exception["oob_source_id"] = e->i_oob_source_id;
    }
    exceptions.push_back(std::move(exception));
  }
  j["exceptions"] = std::move(exceptions);
  j["descriptors"] = descriptor_list_json(ea.p_first_descriptor, Context::atsc);
  return j;
}

// The application_control_code values of ETSI TS 102 809 5.3.5.2.
constexpr fields::Label kControlCodes[] = {
    {0x01, "AUTOSTART"}, {0x02, "PRESENT"}, {0x03, "DESTROY"},  {0x04, "KILL"},
    {0x05, "PREFETCH"},  {0x06, "REMOTE"},  {0x07, "DISABLED"}, {0x08, "PLAYBACK_AUTOSTART"},
};

// The applications of one service: the type and test flag of the extension, the descriptors
// common to all of them, then each application with its identifier and control code. Their
// descriptors are read in the table's own tag space.
Json table_json(sectab_ait_t& ait, const RecordContext& context) {
  Json j = header(Table::ait, context, ait);
  // The type and the test flag share the 16 bits of the extension, with the flag in the top bit.
  // The header keeps the undivided value under "extension".
  j["application_type"] = sectab_ait_application_type(&ait);
  j["test_application"] = sectab_ait_test_application(&ait);
  // AIT descriptors reuse tag numbers that mean something else in MPEG and DVB tables: 0x02 is a
  // transport protocol here and a video stream descriptor in a PMT. With another context they
  // would be decoded as the wrong kind.
  j["common_descriptors"] = descriptor_list_json(ait.p_first_descriptor, Context::ait);
  Json applications = Json::array();
  for (sectab_ait_application_t* a = ait.p_first_application; a != nullptr; a = a->p_next) {
    Json app;
    // An application is identified by the organisation and application ids together, since
    // different organisations may use the same application id.
    app["organisation_id"] = a->i_organisation_id;
    app["application_id"] = a->i_application_id;
    app["control_code"] = fields::enumerated(a->i_control_code, kControlCodes);
    app["descriptors"] = descriptor_list_json(a->p_first_descriptor, Context::ait);
    applications.push_back(std::move(app));
  }
  j["applications"] = std::move(applications);
  return j;
}

}  // namespace zddump
