// The fields of the ETSI EN 300 468 descriptors and of the DVB private ones
// (descriptor_fields.h), and the DVB labels the tables share.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "descriptor_fields.h"
#include "text.h"
#include "timefmt.h"

namespace zddump::fields {

namespace {

constexpr Label kServiceType[] = {
    {0x01, "digital television service"},
    {0x02, "digital radio sound service"},
    {0x03, "Teletext service"},
    {0x04, "NVOD reference service"},
    {0x05, "NVOD time-shifted service"},
    {0x06, "mosaic service"},
    {0x07, "FM radio service"},
    {0x08, "DVB SRM service"},
    {0x0A, "advanced codec digital radio sound service"},
    {0x0B, "advanced codec mosaic service"},
    {0x0C, "data broadcast service"},
    {0x10, "DVB MHP service"},
    {0x11, "MPEG-2 HD digital television service"},
    {0x16, "advanced codec SD digital television service"},
    {0x17, "advanced codec SD NVOD time-shifted service"},
    {0x18, "advanced codec SD NVOD reference service"},
    {0x19, "advanced codec HD digital television service"},
    {0x1A, "advanced codec HD NVOD time-shifted service"},
    {0x1B, "advanced codec HD NVOD reference service"},
    {0x1C, "advanced codec frame compatible plano-stereoscopic HD digital television service"},
    {0x1F, "HEVC digital television service"},
};

constexpr Label kRunningStatus[] = {
    {0, "undefined"}, {1, "not running"}, {2, "starts in a few seconds"},
    {3, "pausing"},   {4, "running"},     {5, "service off-air"},
};

constexpr Label kStreamContent[] = {
    {0x01, "MPEG-2 video"},
    {0x02, "MPEG-1 Layer 2 audio"},
    {0x03, "EBU Teletext, VBI data or DVB subtitles"},
    {0x04, "AC-3 audio"},
    {0x05, "H.264/AVC video"},
    {0x06, "HE-AAC audio"},
    {0x07, "DTS audio"},
    {0x08, "DVB SRM data"},
    {0x09, "HEVC video or NGA audio"},
};

// component_type by stream_content (stream_content in bits 11..8). The subtitling descriptor's
// subtitling_type takes the stream_content 0x03 rows.
constexpr Label kComponentType[] = {
    {0x101, "4:3 aspect ratio, 25 Hz"},
    {0x102, "16:9 aspect ratio with pan vectors, 25 Hz"},
    {0x103, "16:9 aspect ratio without pan vectors, 25 Hz"},
    {0x104, "> 16:9 aspect ratio, 25 Hz"},
    {0x105, "4:3 aspect ratio, 30 Hz"},
    {0x106, "16:9 aspect ratio with pan vectors, 30 Hz"},
    {0x107, "16:9 aspect ratio without pan vectors, 30 Hz"},
    {0x108, "> 16:9 aspect ratio, 30 Hz"},
    {0x201, "single mono channel"},
    {0x202, "dual mono channel"},
    {0x203, "stereo (2 channel)"},
    {0x204, "multi-lingual, multi-channel"},
    {0x205, "surround sound"},
    {0x240, "description for the visually impaired"},
    {0x241, "audio for the hard of hearing"},
    {0x242, "receiver-mixed supplementary audio"},
    {0x301, "EBU Teletext subtitles"},
    {0x302, "associated EBU Teletext"},
    {0x303, "VBI data"},
    {0x310, "DVB subtitles (normal), no monitor aspect ratio criticality"},
    {0x311, "DVB subtitles (normal), for a 4:3 monitor"},
    {0x312, "DVB subtitles (normal), for a 16:9 monitor"},
    {0x313, "DVB subtitles (normal), for a 2.21:1 monitor"},
    {0x314, "DVB subtitles (normal), for a high definition monitor"},
    {0x320, "DVB subtitles (hard of hearing), no monitor aspect ratio criticality"},
    {0x321, "DVB subtitles (hard of hearing), for a 4:3 monitor"},
    {0x322, "DVB subtitles (hard of hearing), for a 16:9 monitor"},
    {0x323, "DVB subtitles (hard of hearing), for a 2.21:1 monitor"},
    {0x324, "DVB subtitles (hard of hearing), for a high definition monitor"},
    {0x501, "SD video, 4:3 aspect ratio, 25 Hz"},
    {0x503, "SD video, 16:9 aspect ratio, 25 Hz"},
    {0x504, "SD video, > 16:9 aspect ratio, 25 Hz"},
    {0x505, "SD video, 4:3 aspect ratio, 30 Hz"},
    {0x507, "SD video, 16:9 aspect ratio, 30 Hz"},
    {0x508, "SD video, > 16:9 aspect ratio, 30 Hz"},
    {0x50B, "HD video, 16:9 aspect ratio, 25 Hz"},
    {0x50C, "HD video, > 16:9 aspect ratio, 25 Hz"},
    {0x50F, "HD video, 16:9 aspect ratio, 30 Hz"},
    {0x510, "HD video, > 16:9 aspect ratio, 30 Hz"},
    {0x601, "single mono channel"},
    {0x603, "stereo"},
    {0x605, "surround sound"},
};

constexpr Label kLinkageType[] = {
    {0x01, "information service"},
    {0x02, "EPG service"},
    {0x03, "CA replacement service"},
    {0x04, "TS containing complete network/bouquet SI"},
    {0x05, "service replacement service"},
    {0x06, "data broadcast service"},
    {0x07, "RCS map"},
    {0x08, "mobile hand-over"},
    {0x09, "system software update service"},
    {0x0A, "TS containing SSU BAT or NIT"},
    {0x0B, "IP/MAC notification service"},
    {0x0C, "TS containing INT BAT or NIT"},
    {0x0D, "event linkage"},
};

constexpr Label kHandOverType[] = {
    {0x01, "hand-over to an identical service in a neighbouring country"},
    {0x02, "hand-over to a local variation of the same service"},
    {0x03, "hand-over to an associated service"},
};

constexpr Label kOriginType[] = {{0, "NIT"}, {1, "SDT"}};

constexpr Label kContentLevel1[] = {
    {0x0, "undefined content"},
    {0x1, "movie/drama"},
    {0x2, "news/current affairs"},
    {0x3, "show/game show"},
    {0x4, "sports"},
    {0x5, "children's/youth programmes"},
    {0x6, "music/ballet/dance"},
    {0x7, "arts/culture (without music)"},
    {0x8, "social/political issues/economics"},
    {0x9, "education/science/factual topics"},
    {0xA, "leisure hobbies"},
    {0xB, "special characteristics"},
    {0xF, "user defined"},
};

constexpr Label kTeletextType[] = {
    {0x01, "initial Teletext page"},
    {0x02, "Teletext subtitle page"},
    {0x03, "additional information page"},
    {0x04, "programme schedule page"},
    {0x05, "Teletext subtitle page for hearing impaired people"},
};

constexpr Label kWestEast[] = {{0, "west"}, {1, "east"}};

constexpr Label kPolarization[] = {{0, "linear, horizontal"},
                                   {1, "linear, vertical"},
                                   {2, "circular, left"},
                                   {3, "circular, right"}};

constexpr Label kRollOff[] = {{0, "0.35"}, {1, "0.25"}, {2, "0.20"}};

constexpr Label kModulationSystem[] = {{0, "DVB-S"}, {1, "DVB-S2"}};

constexpr Label kSatModulation[] = {{0, "auto"}, {1, "QPSK"}, {2, "8PSK"}, {3, "16-QAM"}};

constexpr Label kFecInner[] = {
    {0, "not defined"},
    {1, "1/2"},
    {2, "2/3"},
    {3, "3/4"},
    {4, "5/6"},
    {5, "7/8"},
    {6, "8/9"},
    {7, "3/5"},
    {8, "4/5"},
    {9, "9/10"},
    {15, "no convolutional coding"},
};

constexpr Label kFecOuter[] = {{0, "not defined"}, {1, "no outer FEC coding"}, {2, "RS(204/188)"}};

constexpr Label kCableModulation[] = {{0, "not defined"}, {1, "16-QAM"},  {2, "32-QAM"},
                                      {3, "64-QAM"},      {4, "128-QAM"}, {5, "256-QAM"}};

constexpr Label kBandwidth[] = {{0, "8 MHz"}, {1, "7 MHz"}, {2, "6 MHz"}, {3, "5 MHz"}};

constexpr Label kPriority[] = {{0, "LP (low priority)"}, {1, "HP (high priority)"}};

constexpr Label kConstellation[] = {{0, "QPSK"}, {1, "16-QAM"}, {2, "64-QAM"}};

constexpr Label kHierarchy[] = {
    {0, "non-hierarchical, native interleaver"},   {1, "alpha = 1, native interleaver"},
    {2, "alpha = 2, native interleaver"},          {3, "alpha = 4, native interleaver"},
    {4, "non-hierarchical, in-depth interleaver"}, {5, "alpha = 1, in-depth interleaver"},
    {6, "alpha = 2, in-depth interleaver"},        {7, "alpha = 4, in-depth interleaver"},
};

constexpr Label kCodeRate[] = {{0, "1/2"}, {1, "2/3"}, {2, "3/4"}, {3, "5/6"}, {4, "7/8"}};

constexpr Label kGuardInterval[] = {{0, "1/32"}, {1, "1/16"}, {2, "1/8"}, {3, "1/4"}};

constexpr Label kTransmissionMode[] = {{0, "2k"}, {1, "8k"}, {2, "4k"}};

constexpr Label kCodingType[] = {
    {0, "not defined"}, {1, "satellite"}, {2, "cable"}, {3, "terrestrial"}};

constexpr Label kDataServiceId[] = {
    {0x01, "EBU teletext"}, {0x02, "inverted teletext"}, {0x04, "VPS"},
    {0x05, "WSS"},          {0x06, "closed captioning"}, {0x07, "monochrome 4:2:2 samples"},
};

constexpr Label kDataBroadcastId[] = {
    {0x0001, "data pipe"},
    {0x0002, "asynchronous data stream"},
    {0x0003, "synchronous data stream"},
    {0x0004, "synchronised data stream"},
    {0x0005, "multiprotocol encapsulation"},
    {0x0006, "data carousel"},
    {0x0007, "object carousel"},
    {0x0008, "DVB ATM streams"},
    {0x0009, "higher protocols based on asynchronous data streams"},
    {0x000A, "system software update service"},
    {0x000B, "IP/MAC notification service"},
};

constexpr Label kCridType[] = {
    {0x00, "no type defined"}, {0x01, "item"}, {0x02, "series"}, {0x03, "recommendation"}};

constexpr Label kCridLocation[] = {{0, "carried explicitly"}, {1, "carried in the CIT"}};

// A local time offset: four BCD digits hhmm and the polarity (1 is west of Greenwich).
std::string utc_offset(unsigned polarity, uint16_t bcd) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%02u:%02u", polarity ? '-' : '+',
                static_cast<unsigned>(bcd_value(bcd >> 8, 2)),
                static_cast<unsigned>(bcd_value(bcd & 0xFF, 2)));
  return buf;
}

size_t text_size(int32_t length, size_t capacity) {
  return length < 0 ? 0 : std::min(static_cast<size_t>(length), capacity);
}

const char* component_type_label(unsigned stream_content, unsigned component_type) {
  return find(kComponentType, (stream_content << 8) | component_type);
}

// The selector bytes of a data broadcast descriptor whose data_broadcast_id has a standard
// layout (ETSI EN 301 192): multiprotocol encapsulation info, and the data and object carousel
// info with the object carousel's names. Null for another id or a selector shorter than its
// fixed part; the raw selector is always shown beside it.
Json multiprotocol_encapsulation_info(std::span<const uint8_t> s) {
  if (s.size() < 2) return Json();
  Json j;
  j["MAC_address_range"] = s[0] >> 5;
  j["MAC_IP_mapping_flag"] = (s[0] & 0x10) != 0;
  j["alignment_indicator"] = enum_json((s[0] & 0x08) >> 3, (s[0] & 0x08) ? "32 bits" : "8 bits");
  j["max_sections_per_datagram"] = s[1];
  return j;
}

constexpr Label kCarouselType[] = {{1, "one layer carousel"}, {2, "two layer carousel"}};

uint32_t be32(std::span<const uint8_t> s, size_t at) {
  return uint32_t{s[at]} << 24 | uint32_t{s[at + 1]} << 16 | uint32_t{s[at + 2]} << 8 | s[at + 3];
}

Json carousel_info(std::span<const uint8_t> s, bool object_carousel) {
  constexpr size_t kFixed = 16;
  if (s.size() < kFixed) return Json();
  Json j;
  j["carousel_type_id"] = enumerated(s[0] >> 6, kCarouselType);
  j["transaction_id"] = be32(s, 1);
  j["time_out_value_DSI"] = be32(s, 5);
  j["time_out_value_DII"] = be32(s, 9);
  j["leak_rate"] = (uint32_t{s[13]} << 16 | uint32_t{s[14]} << 8 | s[15]) & 0x3FFFFF;
  if (!object_carousel) return j;
  Json names = Json::array();
  for (size_t at = kFixed; at + 4 <= s.size();) {
    const size_t length = std::min<size_t>(s[at + 3], s.size() - at - 4);
    Json name;
    name["language"] = latin1_text(s.data() + at, 3);
    name["object_name"] = dvb_string_json(s.data() + at + 4, length);
    names.push_back(std::move(name));
    at += 4 + length;
  }
  j["object_names"] = std::move(names);
  return j;
}

}  // namespace

Json fields_of(const sectab_network_name_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["network_name"] = dvb_string_json(r.i_name_byte, r.i_name_length);
  return f;
}

Json fields_of(const sectab_service_list_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_service_count, 64); ++i) {
    Json e;
    e["service_id"] = r.i_service[i].i_service_id;
    e["service_type"] =
        enum_json(r.i_service[i].i_service_type, service_type_label(r.i_service[i].i_service_type));
    list.push_back(std::move(e));
  }
  Json f;
  f["services"] = std::move(list);
  return f;
}

Json fields_of(const sectab_stuffing_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["stuffing_byte_count"] = r.i_stuffing_length;
  return f;
}

Json fields_of(const sectab_sat_deliv_sys_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // Eight BCD digits in units of 10 kHz; four BCD digits in tenths of a degree; seven BCD
  // digits in units of 100 symbols per second.
  f["frequency_hz"] = bcd_value(r.i_frequency, 8) * 10000;
  f["orbital_position_degrees"] = static_cast<double>(bcd_value(r.i_orbital_position, 4)) / 10.0;
  f["west_east_flag"] = enumerated(r.i_west_east_flag, kWestEast);
  f["polarization"] = enumerated(r.i_polarization, kPolarization);
  f["roll_off"] = enumerated(r.i_roll_off, kRollOff);
  f["modulation_system"] = enumerated(r.i_modulation_system, kModulationSystem);
  f["modulation_type"] = enumerated(r.i_modulation_type, kSatModulation);
  f["symbol_rate_baud"] = bcd_value(r.i_symbol_rate, 7) * 100;
  f["fec_inner"] = enumerated(r.i_fec_inner, kFecInner);
  return f;
}

Json fields_of(const sectab_cable_deliv_sys_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // Eight BCD digits in units of 100 Hz; the symbol rate as for satellite.
  f["frequency_hz"] = bcd_value(r.i_frequency, 8) * 100;
  f["fec_outer"] = enumerated(r.i_fec_outer, kFecOuter);
  f["modulation"] = enumerated(r.i_modulation, kCableModulation);
  f["symbol_rate_baud"] = bcd_value(r.i_symbol_rate, 7) * 100;
  f["fec_inner"] = enumerated(r.i_fec_inner, kFecInner);
  return f;
}

Json fields_of(const sectab_vbi_data_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_services_number, 85); ++i) {
    const sectab_vbi_data_service_t& s = r.p_services[i];
    Json e;
    e["data_service_id"] = enumerated(s.i_data_service_id, kDataServiceId);
    if (s.i_data_service_id >= 1 && s.i_data_service_id <= 7) {
      Json lines = Json::array();
      for (size_t k = 0; k < s.i_lines; ++k) {
        Json l;
        l["field_parity"] = s.p_lines[k].b_field_parity;
        l["line_offset"] = s.p_lines[k].i_line_offset;
        lines.push_back(std::move(l));
      }
      e["lines"] = std::move(lines);
    } else {
      e["reserved_byte_count"] = s.i_lines;
    }
    list.push_back(std::move(e));
  }
  Json f;
  f["services"] = std::move(list);
  return f;
}

Json fields_of(const sectab_bouquet_name_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["bouquet_name"] = dvb_string_json(r.i_char, r.i_name_length);
  return f;
}

Json fields_of(const sectab_service_dr_t& r, const sectab_descriptor_t& d) {
  Json f;
  f["service_type"] = enum_json(r.i_service_type, service_type_label(r.i_service_type));
  // The decoder keeps a record whose name lengths run past the descriptor, with the bytes it
  // could not copy left zero: show only the names that were really there.
  const size_t provider = std::min<size_t>(r.i_service_provider_name_length, 252);
  const size_t name = std::min<size_t>(r.i_service_name_length, 252);
  if (2 + provider <= d.i_length)
    f["service_provider_name"] = dvb_string_json(r.i_service_provider_name, provider);
  if (3 + provider + name <= d.i_length)
    f["service_name"] = dvb_string_json(r.i_service_name, name);
  else
    f["truncated"] = true;
  return f;
}

Json fields_of(const sectab_country_availability_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_code_count, 84); ++i)
    list.push_back(code3(r.p_codes[i].i_iso_3166_code));
  Json f;
  f["country_availability_flag"] = r.b_country_availability_flag;
  f["countries"] = std::move(list);
  return f;
}

Json fields_of(const sectab_linkage_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["transport_stream_id"] = r.i_transport_stream_id;
  f["original_network_id"] = r.i_original_network_id;
  f["service_id"] = r.i_service_id;
  const char* type = find(kLinkageType, r.i_linkage_type);
  if (type == nullptr && r.i_linkage_type >= 0x0E && r.i_linkage_type <= 0x1F)
    type = "extended event linkage";
  if (type == nullptr && r.i_linkage_type >= 0x80 && r.i_linkage_type <= 0xFE)
    type = "user defined";
  f["linkage_type"] = enum_json(r.i_linkage_type, type);
  if (r.i_linkage_type == 0x08) {
    f["hand_over_type"] = enumerated(r.i_handover_type, kHandOverType);
    f["origin_type"] = enumerated(r.i_origin_type, kOriginType);
    if (r.i_handover_type >= 1 && r.i_handover_type <= 3) f["network_id"] = r.i_network_id;
    if (r.i_origin_type == 0) f["initial_service_id"] = r.i_initial_service_id;
  } else if (r.i_linkage_type == 0x0D) {
    f["target_event_id"] = r.i_target_event_id;
    f["target_listed"] = r.b_target_listed;
    f["event_simulcast"] = r.b_event_simulcast;
  }
  f["private_data"] = hex_string(r.i_private_data, std::min<size_t>(r.i_private_data_length, 248));
  return f;
}

Json fields_of(const sectab_nvod_reference_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_references, 43); ++i) {
    const sectab_nvod_reference_t& n = r.p_nvod_references[i];
    Json e;
    e["transport_stream_id"] = n.i_transport_stream_id;
    e["original_network_id"] = n.i_original_network_id;
    e["service_id"] = n.i_service_id;
    list.push_back(std::move(e));
  }
  Json f;
  f["references"] = std::move(list);
  return f;
}

Json fields_of(const sectab_time_shifted_service_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["reference_service_id"] = r.i_ref_service_id;
  return f;
}

Json fields_of(const sectab_short_event_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["language"] = code3(r.i_iso_639_code);
  f["event_name"] = dvb_string_json(r.i_event_name, text_size(r.i_event_name_length, 256));
  f["text"] = dvb_string_json(r.i_text, text_size(r.i_text_length, 256));
  return f;
}

Json fields_of(const sectab_extended_event_dr_t& r, const sectab_descriptor_t&) {
  Json items = Json::array();
  for (size_t i = 0; i < text_size(r.i_entry_count, 126); ++i) {
    Json e;
    e["description"] = dvb_string_json(r.i_item_description[i], r.i_item_description_length[i]);
    e["item"] = dvb_string_json(r.i_item[i], r.i_item_length[i]);
    items.push_back(std::move(e));
  }
  Json f;
  f["descriptor_number"] = r.i_descriptor_number;
  f["last_descriptor_number"] = r.i_last_descriptor_number;
  f["language"] = code3(r.i_iso_639_code);
  f["items"] = std::move(items);
  f["text"] = dvb_string_json(r.i_text, r.i_text ? text_size(r.i_text_length, 256) : 0);
  return f;
}

Json fields_of(const sectab_time_shifted_event_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["reference_service_id"] = r.i_ref_service_id;
  f["reference_event_id"] = r.i_ref_event_id;
  return f;
}

Json fields_of(const sectab_component_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["stream_content"] = enumerated(r.i_stream_content, kStreamContent);
  f["stream_content_ext"] = r.i_stream_content_ext;
  f["component_type"] =
      enum_json(r.i_component_type, component_type_label(r.i_stream_content, r.i_component_type));
  f["component_tag"] = r.i_component_tag;
  f["language"] = code3(r.i_iso_639_code);
  f["text"] = dvb_string_json(r.i_text, r.i_text ? text_size(r.i_text_length, 249) : 0);
  return f;
}

Json fields_of(const sectab_stream_identifier_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["component_tag"] = r.i_component_tag;
  return f;
}

Json fields_of(const sectab_ca_identifier_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number, 127); ++i)
    list.push_back(r.p_system[i].i_ca_system_id);
  Json f;
  f["ca_system_ids"] = std::move(list);
  return f;
}

Json fields_of(const sectab_content_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_contents_number, 64); ++i) {
    const unsigned type = r.p_content[i].i_type;
    Json e;
    e["content_nibble_level_1"] = enumerated(type >> 4, kContentLevel1);
    e["content_nibble_level_2"] = type & 0x0F;
    e["user_byte"] = r.p_content[i].i_user_byte;
    list.push_back(std::move(e));
  }
  Json f;
  f["contents"] = std::move(list);
  return f;
}

Json fields_of(const sectab_parental_rating_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_ratings_number, 64); ++i) {
    const sectab_parental_rating_t& p = r.p_parental_rating[i];
    const uint8_t country[3] = {static_cast<uint8_t>(p.i_country_code >> 16),
                                static_cast<uint8_t>(p.i_country_code >> 8),
                                static_cast<uint8_t>(p.i_country_code)};
    Json e;
    e["country"] = code3(country);
    // 0x01-0x0F: the minimum age is the rating plus 3.
    if (p.i_rating == 0)
      e["rating"] = enum_json(0, "undefined");
    else if (p.i_rating <= 0x0F)
      e["rating"] = enum_json(p.i_rating, "minimum age " + std::to_string(p.i_rating + 3));
    else
      e["rating"] = enum_json(p.i_rating, "defined by the broadcaster");
    list.push_back(std::move(e));
  }
  Json f;
  f["ratings"] = std::move(list);
  return f;
}

Json fields_of(const sectab_teletext_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_pages_number, 64); ++i) {
    const sectab_teletextpage_t& p = r.p_pages[i];
    Json e;
    e["language"] = code3(p.i_iso6392_language_code);
    e["teletext_type"] = enumerated(p.i_teletext_type, kTeletextType);
    e["teletext_magazine_number"] = p.i_teletext_magazine_number;
    e["teletext_page_number"] = p.i_teletext_page_number;
    // The page as a viewer types it: magazine 0 is magazine 8, the page number is two hex digits.
    char page[8];
    std::snprintf(page, sizeof page, "%u%02X",
                  p.i_teletext_magazine_number == 0 ? 8u : p.i_teletext_magazine_number & 7u,
                  static_cast<unsigned>(p.i_teletext_page_number));
    e["page"] = page;
    list.push_back(std::move(e));
  }
  Json f;
  f["pages"] = std::move(list);
  return f;
}

Json fields_of(const sectab_local_time_offset_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_local_time_offsets_number, 19); ++i) {
    const sectab_local_time_offset_t& o = r.p_local_time_offset[i];
    Json e;
    e["country"] = code3(o.i_country_code);
    e["country_region_id"] = o.i_country_region_id;
    e["local_time_offset"] = utc_offset(o.i_local_time_offset_polarity, o.i_local_time_offset);
    e["time_of_change"] = dvb_time(o.i_time_of_change);
    e["next_time_offset"] = utc_offset(o.i_local_time_offset_polarity, o.i_next_time_offset);
    list.push_back(std::move(e));
  }
  Json f;
  f["offsets"] = std::move(list);
  return f;
}

Json fields_of(const sectab_subtitling_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_subtitles_number, 20); ++i) {
    const sectab_subtitle_t& s = r.p_subtitle[i];
    Json e;
    e["language"] = code3(s.i_iso6392_language_code);
    e["subtitling_type"] =
        enum_json(s.i_subtitling_type, component_type_label(0x03, s.i_subtitling_type));
    e["composition_page_id"] = s.i_composition_page_id;
    e["ancillary_page_id"] = s.i_ancillary_page_id;
    list.push_back(std::move(e));
  }
  Json f;
  f["subtitles"] = std::move(list);
  return f;
}

Json fields_of(const sectab_terr_deliv_sys_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["centre_frequency_hz"] = static_cast<uint64_t>(r.i_centre_frequency) * 10;  // units of 10 Hz
  f["bandwidth"] = enumerated(r.i_bandwidth, kBandwidth);
  f["priority"] = enumerated(r.i_priority, kPriority);
  f["time_slicing_indicator"] = r.i_time_slice_indicator;
  f["mpe_fec_indicator"] = r.i_mpe_fec_indicator;
  f["constellation"] = enumerated(r.i_constellation, kConstellation);
  f["hierarchy_information"] = enumerated(r.i_hierarchy_information, kHierarchy);
  f["code_rate_hp_stream"] = enumerated(r.i_code_rate_hp_stream, kCodeRate);
  f["code_rate_lp_stream"] = enumerated(r.i_code_rate_lp_stream, kCodeRate);
  f["guard_interval"] = enumerated(r.i_guard_interval, kGuardInterval);
  f["transmission_mode"] = enumerated(r.i_transmission_mode, kTransmissionMode);
  f["other_frequency_flag"] = r.i_other_frequency_flag != 0;
  return f;
}

Json fields_of(const sectab_frequency_list_dr_t& r, const sectab_descriptor_t&) {
  // The decoder has turned satellite and cable BCD into binary; what is left is the unit:
  // 10 kHz for satellite, 100 Hz for cable, 10 Hz for terrestrial.
  static constexpr uint64_t kUnitHz[] = {0, 10000, 100, 10};
  const uint64_t unit = kUnitHz[r.i_coding_type & 3];
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number_of_frequencies, 63); ++i)
    list.push_back(unit ? r.p_center_frequencies[i] * unit : r.p_center_frequencies[i]);
  Json f;
  f["coding_type"] = enumerated(r.i_coding_type, kCodingType);
  f[unit ? "centre_frequencies_hz" : "centre_frequencies"] = std::move(list);
  return f;
}

Json fields_of(const sectab_data_broadcast_id_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["data_broadcast_id"] = enumerated(r.i_data_broadcast_id, kDataBroadcastId);
  f["id_selector"] = hex_json(r.p_id_selector, r.i_id_selector_len);
  return f;
}

Json fields_of(const sectab_data_broadcast_dr_t& r, const sectab_descriptor_t&) {
  const std::span<const uint8_t> selector(
      r.i_selector, std::min<size_t>(r.i_selector_length, std::size(r.i_selector)));
  Json f;
  f["data_broadcast_id"] = enumerated(r.i_data_broadcast_id, kDataBroadcastId);
  f["component_tag"] = r.i_component_tag;
  f["selector"] = hex_json(selector.data(), selector.size());
  Json info;
  if (r.i_data_broadcast_id == 0x0005) {
    info = multiprotocol_encapsulation_info(selector);
    if (!info.is_null()) f["multiprotocol_encapsulation_info"] = std::move(info);
  } else if (r.i_data_broadcast_id == 0x0006 || r.i_data_broadcast_id == 0x0007) {
    const bool object = r.i_data_broadcast_id == 0x0007;
    info = carousel_info(selector, object);
    if (!info.is_null())
      f[object ? "object_carousel_info" : "data_carousel_info"] = std::move(info);
  }
  f["language"] = code3(r.i_iso_639_language_code);
  f["text"] = dvb_string_json(r.i_text, std::min<size_t>(r.i_text_length, std::size(r.i_text)));
  return f;
}

Json fields_of(const sectab_pdc_dr_t& r, const sectab_descriptor_t&) {
  Json label;
  label["day"] = r.i_day;
  label["month"] = r.i_month;
  label["hour"] = r.i_hour;
  label["minute"] = r.i_minute;
  Json f;
  f["programme_identification_label"] = std::move(label);
  return f;
}

Json fields_of(const sectab_default_authority_dr_t& r, const sectab_descriptor_t& d) {
  // The record has no length of its own: the descriptor's length says how many bytes it holds.
  Json f;
  f["default_authority"] = latin1_text(r.i_authority, std::min<size_t>(d.i_length, 255));
  return f;
}

Json fields_of(const sectab_content_id_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number_of_entries, 85); ++i) {
    const sectab_content_id_entry_t& c = r.p_entries[i];
    Json e;
    e["crid_type"] = enumerated(c.i_crid_type, kCridType);
    e["crid_location"] = enumerated(c.i_crid_location, kCridLocation);
    if (c.i_crid_location == 0) {
      const auto* end = static_cast<const uint8_t*>(std::memchr(c.i_crid_bytes, 0, 254));
      e["crid"] =
          latin1_text(c.i_crid_bytes, end ? static_cast<size_t>(end - c.i_crid_bytes) : 254);
    } else {
      e["crid_ref"] = c.i_crid_ref;
    }
    list.push_back(std::move(e));
  }
  Json f;
  f["crids"] = std::move(list);
  return f;
}

Json fields_of(const sectab_aac_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["profile_and_level"] = r.i_profile_and_level;
  f["aac_type_flag"] = r.b_type;
  if (r.b_type) f["aac_type"] = r.i_type;
  f["saoc_de_flag"] = r.b_saoc_de;
  f["additional_info"] = hex_json(r.p_additional_info, r.i_additional_info_length);
  return f;
}

// One service's channel number, as the logical channel descriptors of both versions give it.
Json channel_json(uint16_t service_id, bool visible_service_flag, uint16_t logical_channel_number) {
  Json e;
  e["service_id"] = service_id;
  e["visible_service_flag"] = visible_service_flag;
  e["logical_channel_number"] = logical_channel_number;
  return e;
}

Json fields_of(const sectab_lcn_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number_of_entries, 64); ++i) {
    const sectab_lcn_entry_t& c = r.p_entries[i];
    list.push_back(
        channel_json(c.i_service_id, c.b_visible_service_flag != 0, c.i_logical_channel_number));
  }
  Json f;
  f["channels"] = std::move(list);
  return f;
}

Json fields_of(const sectab_logical_channel_v2_dr_t& r, const sectab_descriptor_t&) {
  Json lists = Json::array();
  size_t channel = 0;
  for (size_t i = 0; i < std::min<size_t>(r.i_lists_number, std::size(r.p_lists)); ++i) {
    const sectab_logical_channel_v2_list_t& l = r.p_lists[i];
    Json e;
    e["channel_list_id"] = l.i_channel_list_id;
    const auto name =
        pool_run(r.i_name_bytes, l.i_channel_list_name_offset, l.i_channel_list_name_length);
    e["channel_list_name"] = dvb_string_json(name.data(), name.size());
    e["country_code"] = code3(l.i_country_code);
    Json channels = Json::array();
    for (size_t k = 0; k < l.i_channels_number && channel < std::size(r.p_channels);
         ++k, ++channel) {
      const sectab_logical_channel_t& c = r.p_channels[channel];
      channels.push_back(
          channel_json(c.i_service_id, c.b_visible_service_flag, c.i_logical_channel_number));
    }
    e["channels"] = std::move(channels);
    lists.push_back(std::move(e));
  }
  Json f;
  f["channel_lists"] = std::move(lists);
  return f;
}

Json fields_of(const sectab_hd_simulcast_lcn_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_channels_number, std::size(r.p_channels)); ++i) {
    const sectab_logical_channel_t& c = r.p_channels[i];
    list.push_back(
        channel_json(c.i_service_id, c.b_visible_service_flag, c.i_logical_channel_number));
  }
  Json f;
  f["channels"] = std::move(list);
  return f;
}

}  // namespace zddump::fields

namespace zddump {

const char* service_type_label(unsigned service_type) {
  if (const char* label = fields::find(fields::kServiceType, service_type)) return label;
  return service_type >= 0x80 && service_type <= 0xFE ? "user defined" : nullptr;
}

const char* running_status_label(unsigned running_status) {
  return fields::find(fields::kRunningStatus, running_status);
}

}  // namespace zddump
