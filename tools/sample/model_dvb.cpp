// The DVB service information of the sample (ETSI EN 300 468): NIT, SDT, BAT, the EIT
// present/following and schedule of both services, TDT and TOT.
#include "model_common.h"

namespace zdsample {

namespace {

// These table_ids go to both new_eit and one_section, which have to be given the same one for a
// table.
constexpr uint8_t kEitPfActual = 0x4E;
constexpr uint8_t kEitScheduleActual = 0x50;
// EN 300 468 5.1.4: schedule segments of three hours, eight section numbers each.
constexpr int64_t kSegmentSeconds = 3 * 3600;
// Segment n owns the section numbers 8n to 8n + 7, used or not, so segment 6 starts at number 48.
constexpr size_t kSectionsPerSegment = 8;
// The sample puts at most two events in a schedule section, so that the current segment holds
// more than one section.
constexpr size_t kEventsPerScheduleSection = 2;

// Packs three letters with the first in the highest byte: "GBR" becomes 0x474252. The uint8_t
// casts keep a char above 0x7F from being sign-extended into the other bytes. The code must have
// at least three characters.
uint32_t country_code(const char* code) {
  return uint32_t(uint8_t(code[0])) << 16 | uint32_t(uint8_t(code[1])) << 8 | uint8_t(code[2]);
}

// ---- Descriptors ----

sectab_descriptor_t* service_descriptor(uint8_t type, const Bytes& name) {
  sectab_service_dr_t r{};
  r.i_service_type = type;
  r.i_service_provider_name_length = copy_text<uint8_t>(r.i_service_provider_name, "Zederi9");
  // The name comes as Bytes and not as a C string, because the prefix of latin1_name holds a zero
  // byte at which copy_text would stop. The size is checked before the copy, so a name too long
  // for the field ends the program.
  require(name.size() <= sizeof r.i_service_name, "service name");
  std::copy(name.begin(), name.end(), r.i_service_name);
  r.i_service_name_length = static_cast<uint8_t>(name.size());
  return sectab_GenServiceDr(&r, false);
}

sectab_descriptor_t* service_list(const std::vector<sectab_service_list_service_t>& services) {
  sectab_service_list_dr_t r{};
  // The count doubles as the write index. It starts at 0 through the {} above and ends as the
  // number of services, in the caller's order.
  for (const sectab_service_list_service_t& s : services) r.i_service[r.i_service_count++] = s;
  return sectab_GenServiceListDr(&r, false);
}

// DVB-T, 8 MHz, 64-QAM, code rate 3/4, guard interval 1/4, 8k, non-hierarchical; the time
// slicing and MPE-FEC bits at 1 say "not used".
sectab_descriptor_t* terrestrial_delivery(uint32_t hz) {
  sectab_terr_deliv_sys_dr_t r{};
  // The field counts in units of 10 Hz, so 538000000 Hz is stored as 53800000.
  r.i_centre_frequency = hz / 10;
  r.i_bandwidth = 0;
  r.i_priority = 1;
  r.i_time_slice_indicator = 1;
  r.i_mpe_fec_indicator = 1;
  r.i_constellation = 2;
  r.i_hierarchy_information = 0;
  r.i_code_rate_hp_stream = 2;
  r.i_code_rate_lp_stream = 0;
  r.i_guard_interval = 3;
  r.i_transmission_mode = 1;
  r.i_other_frequency_flag = 0;
  return sectab_GenTerrDelivSysDr(&r, false);
}

sectab_descriptor_t* short_event(const char* language, const GuideEvent& g) {
  sectab_short_event_dr_t r{};
  // Exactly three letters are copied, without a terminating zero. The two texts below are measured
  // by copy_text, which stops the program if one exceeds its field.
  copy_code(r.i_iso_639_code, language);
  r.i_event_name_length = copy_text<int32_t>(r.i_event_name, g.name);
  r.i_text_length = copy_text<int32_t>(r.i_text, g.text);
  return sectab_GenShortEventDr(&r, false);
}

// The long text cut into descriptors of at most kChunk text bytes, numbered 0 to last; the
// first one also carries a "year" item.
constexpr size_t kExtendedChunk = 180;
// Rounds up: 180 bytes need one descriptor, 181 need two, and an empty text needs none. long_text
// must not be null here; add_event tests that first.
size_t extended_event_count(const GuideEvent& g) {
  return (std::strlen(g.long_text) + kExtendedChunk - 1) / kExtendedChunk;
}
sectab_descriptor_t* extended_event(const char* language, const GuideEvent& g, size_t number) {
  static const char* const kYear[2] = {"Year", "Jahr"};
  static const char kYearValue[] = "2024";
  const size_t count = extended_event_count(g);
  sectab_extended_event_dr_t r{};
  r.i_descriptor_number = static_cast<uint8_t>(number);
  // Descriptors are numbered from 0, so a text cut in three has 2 as its last number in every
  // descriptor. The count must not be 0, or the subtraction would wrap.
  r.i_last_descriptor_number = static_cast<uint8_t>(count - 1);
  copy_code(r.i_iso_639_code, language);
  // Only descriptor 0 carries the item; in the others i_entry_count stays 0 from the {} above. The
  // label follows the language: "Jahr" for "deu", "Year" for anything else.
  if (number == 0) {
    const char* year = kYear[std::strcmp(language, "deu") == 0 ? 1 : 0];
    r.i_entry_count = 1;
    r.i_item_description_length[0] = static_cast<uint8_t>(std::strlen(year));
    // The item fields are pointers to non-const bytes, hence the casts. They borrow the static
    // strings instead of copying them.
    r.i_item_description[0] = reinterpret_cast<uint8_t*>(const_cast<char*>(year));
    r.i_item_length[0] = static_cast<uint8_t>(std::strlen(kYearValue));
    r.i_item[0] = reinterpret_cast<uint8_t*>(const_cast<char*>(kYearValue));
  }
  // For a text of 400 bytes, descriptor 2 starts at byte 360 and takes the remaining 40. The
  // number must stay below extended_event_count, as in the loop of add_event; past the end of the
  // text, the unsigned subtraction in the next line would wrap.
  const size_t at = number * kExtendedChunk;
  r.i_text_length = static_cast<int32_t>(std::min(kExtendedChunk, std::strlen(g.long_text) - at));
  r.i_text = reinterpret_cast<uint8_t*>(const_cast<char*>(g.long_text + at));
  return sectab_GenExtendedEventDr(&r, false);
}

// Wraps a single classification. The byte already holds both nibbles, as the guide's entries give
// it, so it is stored unchanged.
sectab_descriptor_t* content(uint8_t nibbles) {
  sectab_content_dr_t r{};
  r.i_contents_number = 1;
  r.p_content[0].i_type = nibbles;
  return sectab_GenContentDr(&r, false);
}

// EN 300 468 6.2.28: rating = minimum age - 3.
sectab_descriptor_t* parental_rating(const char* country, uint8_t min_age) {
  sectab_parental_rating_dr_t r{};
  r.i_ratings_number = 1;
  r.p_parental_rating[0].i_country_code = country_code(country);
  // Age 12 becomes 9 and age 16 becomes 13. The formula suits ages above 3 only: 3 gives 0, which
  // is no age rating, and less would wrap. Events without a rating do not get here, as add_event
  // skips age 0.
  r.p_parental_rating[0].i_rating = static_cast<uint8_t>(min_age - 3);
  return sectab_GenParentalRatingDr(&r, false);
}

// Germany, one region: UTC+2 in summer, UTC+1 from 2024-10-27 01:00 UTC.
sectab_descriptor_t* local_time_offset() {
  sectab_local_time_offset_dr_t r{};
  r.i_local_time_offsets_number = 1;
  sectab_local_time_offset_t& o = r.p_local_time_offset[0];
  copy_code(o.i_country_code, "DEU");
  o.i_country_region_id = 0;
  // Polarity 0 means local time is ahead of UTC. This one bit applies to the offset before the
  // change and to the one after it.
  o.i_local_time_offset_polarity = 0;
  // Offsets are BCD digits in the form HHMM, so 0x0200 reads 02:00 and the next offset, 0x0100,
  // reads 01:00.
  o.i_local_time_offset = 0x0200;
  o.i_time_of_change = dvb_time(1729990800);
  o.i_next_time_offset = 0x0100;
  return sectab_GenLocalTimeOffsetDr(&r, false);
}

// ---- Names ----

// "Télé Zederi9" (then "Télé Zederi9 Cinéma") in ISO/IEC 8859-1, which the three bytes
// 0x10 0x00 0x01 select (EN 300 468 annex A).
Bytes latin1_name(uint8_t version) {
  // Built byte by byte because the second byte is zero and would end a C string. 0xE9 is the
  // accented letter in this character set.
  Bytes b = {0x10, 0x00, 0x01, 'T', 0xE9, 'l', 0xE9, ' ', 'Z', 'e', 'd', 'e', 'r', 'i', '9'};
  // Every version from 1 on has the longer name, so a receiver can see the SDT's content change
  // together with its version number.
  if (version >= 1) b.insert(b.end(), {' ', 'C', 'i', 'n', 0xE9, 'm', 'a'});
  return b;
}
// "Zwei – Kultur & Film" in UTF-8, which the byte 0x15 selects.
Bytes utf8_name() {
  // The dash takes three bytes in UTF-8. The space after \x93 is needed too: a hex escape runs on
  // through any hex digits that follow it.
  const char text[] = "Zwei \xE2\x80\x93 Kultur & Film";
  Bytes b = {0x15};
  // The -1 leaves out the terminating zero of the literal, which must not become part of the name.
  b.insert(b.end(), text, text + sizeof text - 1);
  return b;
}

// ---- Events ----

void add_event(sectab_eit_t* eit, uint16_t service, const GuideEvent& g, uint8_t running_status) {
  // The second program's events are marked scrambled, in step with the flag make_sdt sets for the
  // same service.
  const bool scrambled = service == kPrograms[1].number;
  sectab_eit_event_t* e = sectab_eit_event_add(
      eit, g.event_id, dvb_time(g.start), bcd_duration(g.duration), running_status, scrambled, 0);
  require(e != nullptr, "EIT event");
  // Binds the event so that each add_descriptor call below attaches to it. The descriptors are
  // added in the order of the calls: short event, extended events, content, rating.
  auto add = [e](uint8_t tag, uint8_t length, const uint8_t* data) {
    return sectab_eit_event_descriptor_add(e, tag, length, data);
  };
  const char* language = guide_language(service);
  add_descriptor(short_event(language, g), add, "short event descriptor");
  // The null test has to come before the count, which measures the text with strlen. Extended
  // descriptors are added in ascending number, so the text reads on from one to the next.
  if (g.long_text != nullptr)
    for (size_t i = 0; i < extended_event_count(g); ++i)
      add_descriptor(extended_event(language, g, i), add, "extended event descriptor");
  add_descriptor(content(g.content), add, "content descriptor");
  if (g.min_age != 0)
    add_descriptor(parental_rating(rating_country(service), g.min_age), add, "parental rating");
}

// The table_id is passed twice, the second time as the last table_id in use, because the whole
// schedule fits under one table_id. The program stops if the table cannot be made, so callers need
// no null check.
EitPtr new_eit(uint8_t table_id, uint16_t service, uint8_t version, uint8_t segment_last) {
  EitPtr eit(sectab_eit_new(table_id, service, version, true, kTsId, kOrigNetworkId, segment_last,
                            table_id));
  require(eit != nullptr, "EIT");
  return eit;
}

// The guide index of the event running when the stream begins. It is the base from which
// present/following versions are counted: version v has event first_present + v as its present
// one.
size_t first_present(uint16_t service) { return present_index(service, 0); }

// The schedule's sections: which events each holds, its number, and the last section number
// of its segment. Segments are counted from 00:00 UTC of the stream's day; the segments before
// the first event are sent as one empty section each.
struct ScheduleSection {
  uint8_t number;
  uint8_t segment_last;
  // Indexes into guide(service), not event_ids. The list is empty for a segment in which no event
  // starts.
  std::vector<size_t> events;
};
// For the first service, whose guide starts at 18:00 UTC, segments 0 to 5 give empty sections 0,
// 8, 16, 24, 32 and 40. The four events from 18:00 to 20:00 fall in segment 6, sections 48 and 49;
// the next three give 56 and 57, and the events after midnight give 64 and 72. The gaps between
// the numbers are intended, as each segment starts at a multiple of eight.
std::vector<ScheduleSection> schedule_layout(uint16_t service) {
  const std::vector<GuideEvent>& events = guide(service);
  const int64_t day = kStartUnix - kStartUnix % 86400;
  auto segment_of = [day](const GuideEvent& g) {
    return static_cast<size_t>((g.start - day) / kSegmentSeconds);
  };
  // Takes the last entry as the latest event, so the guide must not be empty and must be in order
  // of start time.
  const size_t last_segment = segment_of(events.back());
  // 32 segments of eight sections use up the numbers 0 to 255, so this limit also keeps the
  // uint8_t casts below from cutting a number short.
  require(last_segment < 32, "schedule segments");  // one table_id covers four days
  std::vector<ScheduleSection> out;
  for (size_t segment = 0; segment <= last_segment; ++segment) {
    std::vector<size_t> in;
    for (size_t i = 0; i < events.size(); ++i)
      if (segment_of(events[i]) == segment) in.push_back(i);
    // Rounds up to whole sections, three events giving two, and the minimum of 1 produces the
    // empty section for a segment without events.
    const size_t sections = std::max<size_t>(
        1, (in.size() + kEventsPerScheduleSection - 1) / kEventsPerScheduleSection);
    require(sections <= kSectionsPerSegment, "schedule segment");
    const auto first = static_cast<uint8_t>(segment * kSectionsPerSegment);
    for (size_t k = 0; k < sections; ++k) {
      ScheduleSection s{
          static_cast<uint8_t>(first + k), static_cast<uint8_t>(first + sections - 1), {}};
      // Section k takes the events at positions 2k and 2k + 1 of the segment. The test against
      // in.size() ends the last section early when the count is odd.
      for (size_t j = k * kEventsPerScheduleSection;
           j < in.size() && j < (k + 1) * kEventsPerScheduleSection; ++j)
        s.events.push_back(in[j]);
      out.push_back(s);
    }
  }
  return out;
}

// The generator lays a table out as one segment numbered from 0; a section that belongs
// elsewhere in a segmented sub-table gets its numbers here and is built again.
void place_section(sectab_t* p_sectab, sectab_psi_section_t* s, uint8_t number, uint8_t last,
                   uint8_t segment_last) {
  s->i_number = number;
  s->i_last_number = last;
  // The segment's last section number has no field of its own in the section structure. It is byte
  // 4 of the payload, after the two-byte transport stream id and the two-byte original network id.
  s->p_payload_start[4] = segment_last;
  // The rebuild must come after all the changes, since the header bytes and the CRC of the section
  // have to match the new numbers.
  sectab_BuildPSISection(p_sectab, s);
}

Sections one_section(sectab_t* p_sectab, sectab_eit_t* eit, uint8_t table_id) {
  Sections s(sectab_eit_sections_generate(p_sectab, eit, table_id));
  // place_section numbers a single section, so the events given must fit into one. An EIT that
  // spills into a second section stops the program instead of going out misnumbered.
  require(s != nullptr && s->p_next == nullptr, "EIT section");
  return s;
}

}  // namespace

// The table is built from the outside in: first the network's own name, then an entry for each
// multiplex with its descriptors.
NitPtr make_nit() {
  NitPtr nit(sectab_nit_new(0x40, kNetworkId, kNetworkId, 0, true));
  require(nit != nullptr, "NIT");
  sectab_network_name_dr_t name{};
  name.i_name_length = copy_text<uint8_t>(name.i_name_byte, "Zederi9 Terrestrial");
  add_descriptor(
      sectab_GenNetworkNameDr(&name, false),
      [&nit](uint8_t tag, uint8_t length, const uint8_t* data) {
        return sectab_nit_descriptor_add(nit.get(), tag, length, data);
      },
      "network name descriptor");
  // This multiplex, and a second one of the network with a television and a radio service.
  struct Mux {
    uint16_t ts_id;
    uint32_t hz;
    std::vector<sectab_service_list_service_t> services;
  };
  // The pairs are service id and service type. The list for kTsId is repeated in make_bat and must
  // be kept the same there.
  const Mux muxes[] = {{kTsId, 538000000, {{101, 0x01}, {102, 0x19}}},
                       {0x0402, 562000000, {{201, 0x01}, {202, 0x02}}}};
  for (const Mux& m : muxes) {
    sectab_nit_ts_t* ts = sectab_nit_ts_add(nit.get(), m.ts_id, kOrigNetworkId);
    require(ts != nullptr, "NIT transport stream");
    auto add = [ts](uint8_t tag, uint8_t length, const uint8_t* data) {
      return sectab_nit_ts_descriptor_add(ts, tag, length, data);
    };
    add_descriptor(service_list(m.services), add, "service list descriptor");
    add_descriptor(terrestrial_delivery(m.hz), add, "terrestrial delivery descriptor");
  }
  return nit;
}

// The version is both the table's version number and the choice of name for the first service; the
// second service keeps its name in all versions.
SdtPtr make_sdt(uint8_t version) {
  SdtPtr sdt(sectab_sdt_new(0x42, kTsId, version, true, kOrigNetworkId));
  require(sdt != nullptr, "SDT");
  struct Service {
    uint16_t id;
    uint8_t type;  // 0x01 SD digital television, 0x19 H.264 HD digital television
    bool scrambled;
    Bytes name;
  };
  const Service services[] = {{kPrograms[0].number, 0x01, false, latin1_name(version)},
                              {kPrograms[1].number, 0x19, true, utf8_name()}};
  for (const Service& s : services) {
    // The two true flags announce that the service has a schedule and a present/following EIT,
    // both built below. 4 is the running status "running", as in make_eit_pf.
    sectab_sdt_service_t* service =
        sectab_sdt_service_add(sdt.get(), s.id, true, true, 4, s.scrambled);
    require(service != nullptr, "SDT service");
    add_descriptor(
        service_descriptor(s.type, s.name),
        [service](uint8_t tag, uint8_t length, const uint8_t* data) {
          return sectab_sdt_service_descriptor_add(service, tag, length, data);
        },
        "service descriptor");
  }
  return sdt;
}

// In the raw descriptor below, 37500 is 0x927C. The rate field has 22 bits, and the two reserved
// bits above it are set, which makes the first byte 0xC0.
SitPtr make_sit() {
  SitPtr sit(sectab_sit_new(0x7F, 0xFFFF, 0, true));
  require(sit != nullptr, "SIT");
  // partial_transport_stream_descriptor: a peak rate of 15 Mbit/s (37500 units of 400 bit/s),
  // the smoothing rate and buffer left undefined (every bit set).
  add_descriptor(
      RawDescriptor{0x63, {0xC0, 0x92, 0x7C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      [&](uint8_t tag, uint8_t length, const uint8_t* data) {
        return sectab_sit_descriptor_add(sit.get(), tag, length, data);
      },
      "partial transport stream descriptor");
  // Names and types run in parallel with kPrograms, one index for all three. The types repeat
  // those of make_sdt, and the first name is the one the SDT has from version 1 on.
  const Bytes names[] = {latin1_name(1), utf8_name()};
  const uint8_t types[] = {0x01, 0x19};
  for (size_t i = 0; i < 2; ++i) {
    sectab_sit_service_t* service = sectab_sit_service_add(sit.get(), kPrograms[i].number, 4);
    require(service != nullptr, "SIT service");
    add_descriptor(
        service_descriptor(types[i], names[i]),
        [service](uint8_t tag, uint8_t length, const uint8_t* data) {
          return sectab_sit_service_descriptor_add(service, tag, length, data);
        },
        "service descriptor");
  }
  return sit;
}

// This table has no descriptors or loops, so it is complete once created.
DitPtr make_dit() {
  DitPtr dit(sectab_dit_new(0x7E, 0, 0, true, true));
  require(dit != nullptr, "DIT");
  return dit;
}

AitPtr make_ait() {
  AitPtr ait(sectab_ait_new(0x74, 0x0010, 0, true));
  require(ait != nullptr, "AIT");
  // transport_protocol_descriptor: HTTP (protocol_id 0x0003), label 1, one URL base and no
  // extension.
  const std::string url = "http://zederi9.example/";
  // The bytes are the protocol id in two, the label, and the length of the URL base, here 23. The
  // zero appended after the URL is the count of extensions.
  Bytes http = {0x00, 0x03, 0x01, static_cast<uint8_t>(url.size())};
  http.insert(http.end(), url.begin(), url.end());
  http.push_back(0x00);
  add_descriptor(
      RawDescriptor{0x02, http},
      [&](uint8_t tag, uint8_t length, const uint8_t* data) {
        return sectab_ait_descriptor_add(ait.get(), tag, length, data);
      },
      "transport protocol descriptor");
  // organisation 0x00000BEE, application 1, AUTOSTART.
  sectab_ait_application_t* app = sectab_ait_application_add(ait.get(), 0x00000BEE, 0x0001, 0x01);
  require(app != nullptr, "AIT application");
  auto to_app = [app](uint8_t tag, uint8_t length, const uint8_t* data) {
    return sectab_ait_application_descriptor_add(app, tag, length, data);
  };
  const std::string name = "Zederi9 Guide";
  // One language entry: three letters, the length of the name (13 here), then the name. The size
  // is taken from the string, so the text can change without touching a number.
  Bytes named = {'e', 'n', 'g', static_cast<uint8_t>(name.size())};
  named.insert(named.end(), name.begin(), name.end());
  add_descriptor(RawDescriptor{0x01, named}, to_app, "application name descriptor");
  const std::string page = "index.html";
  // The page is a path relative to the URL base of the transport descriptor. It needs no length
  // byte because it fills the whole descriptor.
  add_descriptor(RawDescriptor{0x15, Bytes(page.begin(), page.end())}, to_app,
                 "simple application location descriptor");
  return ait;
}

BatPtr make_bat() {
  BatPtr bat(sectab_bat_new(0x4A, kBouquetId, 0, true));
  require(bat != nullptr, "BAT");
  sectab_bouquet_name_dr_t name{};
  name.i_name_length = copy_text<uint8_t>(name.i_char, "Zederi9 Bouquet");
  add_descriptor(
      sectab_GenBouquetNameDr(&name, false),
      [&bat](uint8_t tag, uint8_t length, const uint8_t* data) {
        return sectab_bat_bouquet_descriptor_add(bat.get(), tag, length, data);
      },
      "bouquet name descriptor");
  sectab_bat_ts_t* ts = sectab_bat_ts_add(bat.get(), kTsId, kOrigNetworkId);
  require(ts != nullptr, "BAT transport stream");
  // The same services and types as the first multiplex in make_nit; a change to one list belongs
  // in the other.
  add_descriptor(
      service_list({{101, 0x01}, {102, 0x19}}),
      [ts](uint8_t tag, uint8_t length, const uint8_t* data) {
        return sectab_bat_ts_descriptor_add(ts, tag, length, data);
      },
      "service list descriptor");
  return bat;
}

// Counts the event changes since the start of the stream. For the first service the present index
// is 2 at 0 ms and 3 from 15000 ms, so the version goes from 0 to 1. The guides are short enough
// to stay within the 32 values of a version number.
uint8_t pf_version(uint16_t service_id, uint32_t ms) {
  return static_cast<uint8_t>(present_index(service_id, ms) - first_present(service_id));
}

// Gives both events in one table object, while eit_pf_sections splits the same content into its
// two sections. The version must come from the range of pf_version, since it selects the present
// event by index.
EitPtr make_eit_pf(uint16_t service_id, uint8_t version) {
  EitPtr eit = new_eit(kEitPfActual, service_id, version, 1);
  const std::vector<GuideEvent>& events = guide(service_id);
  const size_t present = first_present(service_id) + version;
  add_event(eit.get(), service_id, events[present], 4);  // running
  // The last event of the guide has no successor, and the table then holds the present event
  // alone. Status 1 is "not running".
  if (present + 1 < events.size()) add_event(eit.get(), service_id, events[present + 1], 1);
  return eit;
}

// Holds the whole schedule as one table object, without segments; eit_schedule_sections makes the
// numbered sections. The segment value is that of the first layout entry, 0 for these guides
// because their first segment is empty.
EitPtr make_eit_schedule(uint16_t service_id) {
  EitPtr eit =
      new_eit(kEitScheduleActual, service_id, 0, schedule_layout(service_id)[0].segment_last);
  for (const GuideEvent& g : guide(service_id)) add_event(eit.get(), service_id, g, 0);
  return eit;
}

// EN 300 468 5.2.4: the present event in section 0, the following in section 1.
Sections eit_pf_sections(sectab_t* p_sectab, uint16_t service_id, uint8_t version) {
  const std::vector<GuideEvent>& events = guide(service_id);
  const size_t present = first_present(service_id) + version;
  Sections chain;
  for (uint8_t number = 0; number < 2; ++number) {
    EitPtr one = new_eit(kEitPfActual, service_id, version, 1);
    // Without a following event, section 1 is still made, only empty, because both sections
    // announce 1 as the last number.
    if (present + number < events.size())
      add_event(one.get(), service_id, events[present + number], number == 0 ? 4 : 1);
    Sections s = one_section(p_sectab, one.get(), kEitPfActual);
    place_section(p_sectab, s.get(), number, 1, 1);
    chain_append(chain, std::move(s));
  }
  return chain;
}

Sections eit_schedule_sections(sectab_t* p_sectab, uint16_t service_id) {
  const std::vector<GuideEvent>& events = guide(service_id);
  const std::vector<ScheduleSection> layout = schedule_layout(service_id);
  Sections chain;
  for (const ScheduleSection& section : layout) {
    // Each section is generated from a table of its own that holds just its events, so the
    // generator has nothing to distribute.
    EitPtr part = new_eit(kEitScheduleActual, service_id, 0, section.segment_last);
    for (size_t i : section.events) add_event(part.get(), service_id, events[i], 0);
    Sections s = one_section(p_sectab, part.get(), kEitScheduleActual);
    // The last number is that of the final section in the whole layout, 72 for the first service
    // and 64 for the second, while segment_last covers only this section's own segment.
    place_section(p_sectab, s.get(), section.number, layout.back().number, section.segment_last);
    chain_append(chain, std::move(s));
  }
  return chain;
}

// Uses the same type as the TOT but with table_id 0x70 and no descriptors: a TDT is only the time
// of the given stream position.
TotPtr make_tdt(uint32_t ms) {
  TotPtr tdt(sectab_tot_new(0x70, 0, 0, true, dvb_time(unix_at(ms))));
  require(tdt != nullptr, "TDT");
  return tdt;
}

// The time is set as in make_tdt, and the local time offset descriptor is what this table adds.
TotPtr make_tot(uint32_t ms) {
  TotPtr tot(sectab_tot_new(0x73, 0, 0, true, dvb_time(unix_at(ms))));
  require(tot != nullptr, "TOT");
  add_descriptor(
      local_time_offset(),
      [&tot](uint8_t tag, uint8_t length, const uint8_t* data) {
        return sectab_tot_descriptor_add(tot.get(), tag, length, data);
      },
      "local time offset descriptor");
  return tot;
}

}  // namespace zdsample
