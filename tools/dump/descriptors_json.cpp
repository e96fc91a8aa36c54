#include "descriptors_json.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <span>
#include <string>

#include "text.h"
#include "timefmt.h"

namespace zddump {

namespace {

// ---------------------------------------------------------------------------------------------
// Labels. Kept to the values that ETSI EN 300 468, ISO/IEC 13818-1, ATSC A/52 and SCTE 35 give
// and that people meet; any other value is shown as its number alone.

struct Label {
  unsigned value;
  const char* text;
};

const char* find(std::span<const Label> labels, unsigned value) {
  for (const Label& l : labels)
    if (l.value == value) return l.text;
  return nullptr;
}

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

constexpr Label kAudioType[] = {
    {0x00, "undefined"},
    {0x01, "clean effects"},
    {0x02, "hearing impaired"},
    {0x03, "visual impaired commentary"},
};

constexpr Label kFrameRate[] = {
    {1, "23.976 Hz"}, {2, "24 Hz"}, {3, "25 Hz"},    {4, "29.97 Hz"},
    {5, "30 Hz"},     {6, "50 Hz"}, {7, "59.94 Hz"}, {8, "60 Hz"},
};

constexpr Label kChromaFormat[] = {{1, "4:2:0"}, {2, "4:2:2"}, {3, "4:4:4"}};

constexpr Label kAudioLayer[] = {{1, "Layer III"}, {2, "Layer II"}, {3, "Layer I"}};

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

constexpr Label kCueStreamType[] = {
    {0x00, "splice_insert, splice_null, splice_schedule"},
    {0x01, "all commands"},
    {0x02, "segmentation"},
    {0x03, "tiered splicing"},
    {0x04, "tiered segmentation"},
};

constexpr Label kAc3SampleRate[] = {
    {0, "48 kHz"},
    {1, "44.1 kHz"},
    {2, "32 kHz"},
    {4, "48 or 44.1 kHz"},
    {5, "48 or 32 kHz"},
    {6, "44.1 or 32 kHz"},
    {7, "48, 44.1 or 32 kHz"},
};

constexpr Label kAc3SurroundMode[] = {
    {0, "not indicated"}, {1, "not Dolby surround encoded"}, {2, "Dolby surround encoded"}};

constexpr Label kAc3Channels[] = {
    {0, "1+1"},      {1, "1/0"},      {2, "2/0"},      {3, "3/0"},      {4, "2/1"},
    {5, "3/1"},      {6, "2/2"},      {7, "3/2"},      {8, "1"},        {9, "up to 2"},
    {10, "up to 3"}, {11, "up to 4"}, {12, "up to 5"}, {13, "up to 6"},
};

template <size_t N>
Json enumerated(unsigned value, const Label (&labels)[N]) {
  return enum_json(value, find(labels, value));
}

// ---------------------------------------------------------------------------------------------
// Value helpers.

Json hex_json(const uint8_t* data, size_t size) {
  return data != nullptr ? hex_string(data, size) : std::string();
}

// A 32-bit identifier that registration authorities give as four characters ("CUEI", "AC-3").
void identifier(Json& out, const char* key, uint32_t value) {
  out[key] = value;
  char text[5] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                  static_cast<char>(value >> 8), static_cast<char>(value), 0};
  for (int i = 0; i < 4; ++i)
    if (text[i] < 0x20 || text[i] > 0x7E) return;
  out[std::string(key) + "_ascii"] = text;
}

std::string code3(const uint8_t (&code)[3]) { return latin1_text(code, 3); }

// A local time offset: four BCD digits hhmm and the polarity (1 is west of Greenwich).
std::string utc_offset(unsigned polarity, uint16_t bcd) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%02u:%02u", polarity ? '-' : '+',
                static_cast<unsigned>(bcd_value(bcd >> 8, 2)),
                static_cast<unsigned>(bcd_value(bcd & 0xFF, 2)));
  return buf;
}

// ---------------------------------------------------------------------------------------------
// One function per codec: the typed record (and, where the record does not say it, the
// descriptor's length) -> the fields.

// ISO/IEC 13818-1.

Json video_stream(const sectab_vstream_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["multiple_frame_rate_flag"] = r.b_multiple_frame_rate;
  f["frame_rate_code"] = enumerated(r.i_frame_rate_code, kFrameRate);
  f["mpeg_1_only_flag"] = !r.b_mpeg2;
  f["constrained_parameter_flag"] = r.b_constrained_parameter;
  f["still_picture_flag"] = r.b_still_picture;
  if (r.b_mpeg2) {
    f["profile_and_level_indication"] = r.i_profile_level_indication;
    f["chroma_format"] = enumerated(r.i_chroma_format, kChromaFormat);
    f["frame_rate_extension_flag"] = r.b_frame_rate_extension;
  }
  return f;
}

Json audio_stream(const sectab_astream_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["free_format_flag"] = r.b_free_format;
  f["id"] = r.i_id;
  f["layer"] = enumerated(r.i_layer, kAudioLayer);
  f["variable_rate_audio_indicator"] = r.b_variable_rate_audio_indicator;
  return f;
}

Json hierarchy(const sectab_hierarchy_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["hierarchy_type"] = r.i_h_type;
  f["hierarchy_layer_index"] = r.i_h_layer_index;
  f["hierarchy_embedded_layer_index"] = r.i_h_embedded_layer;
  f["hierarchy_channel"] = r.i_h_channel;
  return f;
}

Json registration(const sectab_registration_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  identifier(f, "format_identifier", r.i_format_identifier);
  f["additional_identification_info"] = hex_string(r.i_additional_info, r.i_additional_length);
  return f;
}

Json data_stream_alignment(const sectab_ds_alignment_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["alignment_type"] = r.i_alignment_type;
  return f;
}

Json target_background_grid(const sectab_target_bg_grid_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["horizontal_size"] = r.i_horizontal_size;
  f["vertical_size"] = r.i_vertical_size;
  f["aspect_ratio_information"] = r.i_pel_aspect_ratio;
  return f;
}

Json video_window(const sectab_vwindow_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["horizontal_offset"] = r.i_horizontal_offset;
  f["vertical_offset"] = r.i_vertical_offset;
  f["window_priority"] = r.i_window_priority;
  return f;
}

Json conditional_access(const sectab_ca_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["ca_system_id"] = r.i_ca_system_id;
  f["ca_pid"] = r.i_ca_pid;
  f["private_data"] = hex_string(r.i_private_data, r.i_private_length);
  return f;
}

Json iso639_language(const sectab_iso639_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_code_count, 64); ++i) {
    Json e;
    e["language"] = code3(r.p_codes[i].i_iso_639_code);
    e["audio_type"] = enumerated(r.p_codes[i].i_audio_type, kAudioType);
    list.push_back(std::move(e));
  }
  Json f;
  f["languages"] = std::move(list);
  return f;
}

Json system_clock(const sectab_system_clock_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["external_clock_reference_indicator"] = r.b_external_clock_ref;
  f["clock_accuracy_integer"] = r.i_clock_accuracy_integer;
  f["clock_accuracy_exponent"] = r.i_clock_accuracy_exponent;
  return f;
}

Json multiplex_buffer_utilization(const sectab_mx_buff_utilization_dr_t& r,
                                  const sectab_descriptor_t&) {
  Json f;
  f["mdv_valid_flag"] = r.b_mdv_valid;
  f["multiplex_delay_variation"] = r.i_mx_delay_variation;
  f["multiplex_strategy"] = r.i_mx_strategy;
  return f;
}

Json copyright(const sectab_copyright_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  identifier(f, "copyright_identifier", r.i_copyright_identifier);
  f["additional_copyright_info"] = hex_string(r.i_additional_info, r.i_additional_length);
  return f;
}

Json maximum_bitrate(const sectab_max_bitrate_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["maximum_bitrate"] = r.i_max_bitrate;  // units of 50 bytes per second
  f["maximum_bitrate_bps"] = static_cast<uint64_t>(r.i_max_bitrate) * 400;
  return f;
}

Json private_data_indicator(const sectab_private_data_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  identifier(f, "private_data_indicator", r.i_private_data);
  return f;
}

Json carousel_identifier(const sectab_carousel_id_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["carousel_id"] = r.i_carousel_id;
  f["private_data"] = hex_json(r.p_private_data, r.i_private_data_len);
  return f;
}

Json association_tag(const sectab_association_tag_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["association_tag"] = r.i_association_tag;
  f["use"] = r.i_use;
  f["selector"] = hex_json(r.p_selector, r.i_selector_len);
  f["private_data"] = hex_json(r.p_private_data, r.i_private_data_len);
  return f;
}

// ETSI EN 300 468: networks, transport streams and services.

Json network_name(const sectab_network_name_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["network_name"] = dvb_string_json(r.i_name_byte, r.i_name_length);
  return f;
}

Json service_list(const sectab_service_list_dr_t& r, const sectab_descriptor_t&) {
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

Json stuffing(const sectab_stuffing_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["stuffing_byte_count"] = r.i_stuffing_length;
  return f;
}

Json satellite_delivery(const sectab_sat_deliv_sys_dr_t& r, const sectab_descriptor_t&) {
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

Json cable_delivery(const sectab_cable_deliv_sys_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // Eight BCD digits in units of 100 Hz; the symbol rate as for satellite.
  f["frequency_hz"] = bcd_value(r.i_frequency, 8) * 100;
  f["fec_outer"] = enumerated(r.i_fec_outer, kFecOuter);
  f["modulation"] = enumerated(r.i_modulation, kCableModulation);
  f["symbol_rate_baud"] = bcd_value(r.i_symbol_rate, 7) * 100;
  f["fec_inner"] = enumerated(r.i_fec_inner, kFecInner);
  return f;
}

Json vbi_data(const sectab_vbi_data_dr_t& r, const sectab_descriptor_t&) {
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

Json bouquet_name(const sectab_bouquet_name_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["bouquet_name"] = dvb_string_json(r.i_char, r.i_name_length);
  return f;
}

Json service(const sectab_service_dr_t& r, const sectab_descriptor_t& d) {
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

Json country_availability(const sectab_country_availability_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_code_count, 84); ++i)
    list.push_back(code3(r.p_codes[i].i_iso_3166_code));
  Json f;
  f["country_availability_flag"] = r.b_country_availability_flag;
  f["countries"] = std::move(list);
  return f;
}

Json linkage(const sectab_linkage_dr_t& r, const sectab_descriptor_t&) {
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

Json nvod_reference(const sectab_nvod_reference_dr_t& r, const sectab_descriptor_t&) {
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

Json time_shifted_service(const sectab_time_shifted_service_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["reference_service_id"] = r.i_ref_service_id;
  return f;
}

// ETSI EN 300 468: events, components, terrestrial tuning.

size_t text_size(int32_t length, size_t capacity) {
  return length < 0 ? 0 : std::min(static_cast<size_t>(length), capacity);
}

Json short_event(const sectab_short_event_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["language"] = code3(r.i_iso_639_code);
  f["event_name"] = dvb_string_json(r.i_event_name, text_size(r.i_event_name_length, 256));
  f["text"] = dvb_string_json(r.i_text, text_size(r.i_text_length, 256));
  return f;
}

Json extended_event(const sectab_extended_event_dr_t& r, const sectab_descriptor_t&) {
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

Json time_shifted_event(const sectab_time_shifted_event_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["reference_service_id"] = r.i_ref_service_id;
  f["reference_event_id"] = r.i_ref_event_id;
  return f;
}

const char* component_type_label(unsigned stream_content, unsigned component_type) {
  return find(kComponentType, (stream_content << 8) | component_type);
}

Json component(const sectab_component_dr_t& r, const sectab_descriptor_t&) {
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

Json stream_identifier(const sectab_stream_identifier_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["component_tag"] = r.i_component_tag;
  return f;
}

Json ca_identifier(const sectab_ca_identifier_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number, 127); ++i)
    list.push_back(r.p_system[i].i_ca_system_id);
  Json f;
  f["ca_system_ids"] = std::move(list);
  return f;
}

Json content(const sectab_content_dr_t& r, const sectab_descriptor_t&) {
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

Json parental_rating(const sectab_parental_rating_dr_t& r, const sectab_descriptor_t&) {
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

Json teletext(const sectab_teletext_dr_t& r, const sectab_descriptor_t&) {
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

Json local_time_offset(const sectab_local_time_offset_dr_t& r, const sectab_descriptor_t&) {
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

Json subtitling(const sectab_subtitling_dr_t& r, const sectab_descriptor_t&) {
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

Json terrestrial_delivery(const sectab_terr_deliv_sys_dr_t& r, const sectab_descriptor_t&) {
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

Json frequency_list(const sectab_frequency_list_dr_t& r, const sectab_descriptor_t&) {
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

// Later DVB descriptors.

Json data_broadcast_id(const sectab_data_broadcast_id_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["data_broadcast_id"] = enumerated(r.i_data_broadcast_id, kDataBroadcastId);
  f["id_selector"] = hex_json(r.p_id_selector, r.i_id_selector_len);
  return f;
}

Json pdc(const sectab_pdc_dr_t& r, const sectab_descriptor_t&) {
  Json label;
  label["day"] = r.i_day;
  label["month"] = r.i_month;
  label["hour"] = r.i_hour;
  label["minute"] = r.i_minute;
  Json f;
  f["programme_identification_label"] = std::move(label);
  return f;
}

Json default_authority(const sectab_default_authority_dr_t& r, const sectab_descriptor_t& d) {
  // The record has no length of its own: the descriptor's length says how many bytes it holds.
  Json f;
  f["default_authority"] = latin1_text(r.i_authority, std::min<size_t>(d.i_length, 255));
  return f;
}

Json content_identifier(const sectab_content_id_dr_t& r, const sectab_descriptor_t&) {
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

Json aac(const sectab_aac_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["profile_and_level"] = r.i_profile_and_level;
  f["aac_type_flag"] = r.b_type;
  if (r.b_type) f["aac_type"] = r.i_type;
  f["saoc_de_flag"] = r.b_saoc_de;
  f["additional_info"] = hex_json(r.p_additional_info, r.i_additional_info_length);
  return f;
}

// ATSC and private descriptors.

Json ac3_audio(const sectab_ac3_audio_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["sample_rate_code"] = enumerated(r.i_sample_rate_code, kAc3SampleRate);
  f["bsid"] = r.i_bsid;
  // bit_rate_code: the low five bits index the rates of ATSC A/52, the sixth says whether the
  // rate is exact or an upper limit.
  static constexpr unsigned kKbps[] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                       192, 224, 256, 320, 384, 448, 512, 576, 640};
  const unsigned index = r.i_bit_rate_code & 0x1F;
  if (index < std::size(kKbps))
    f["bit_rate_code"] =
        enum_json(r.i_bit_rate_code, std::string(r.i_bit_rate_code & 0x20 ? "up to " : "") +
                                         std::to_string(kKbps[index]) + " kbit/s");
  else
    f["bit_rate_code"] = enum_json(r.i_bit_rate_code, nullptr);
  f["surround_mode"] = enumerated(r.i_surround_mode, kAc3SurroundMode);
  f["bsmod"] = r.i_bsmod;
  f["num_channels"] = enumerated(r.i_num_channels, kAc3Channels);
  f["full_svc"] = r.b_full_svc != 0;
  f["langcod"] = r.i_langcod;
  if (r.i_num_channels == 0) f["langcod2"] = r.i_langcod2;
  if (r.i_bsmod < 2) {
    f["mainid"] = r.i_mainid;
    f["priority"] = r.i_priority;
  } else {
    f["asvcflags"] = r.i_asvcflags;
  }
  if (r.i_textlen > 0) {
    // text_code 1: ISO 8859-1; 0: two-byte Unicode.
    std::string text;
    atsc_segment_text(0, r.b_text_code ? 0x00 : 0x3F, r.i_text, std::min<size_t>(r.i_textlen, 128),
                      text);
    f["text"] = std::move(text);
  }
  if (r.b_language_flag) f["language"] = code3(r.i_language);
  if (r.b_language_flag_2) f["language_2"] = code3(r.i_language_2);
  return f;
}

Json logical_channel_number(const sectab_lcn_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number_of_entries, 64); ++i) {
    const sectab_lcn_entry_t& c = r.p_entries[i];
    Json e;
    e["service_id"] = c.i_service_id;
    e["visible_service_flag"] = c.b_visible_service_flag != 0;
    e["logical_channel_number"] = c.i_logical_channel_number;
    list.push_back(std::move(e));
  }
  Json f;
  f["channels"] = std::move(list);
  return f;
}

Json caption_service(const sectab_caption_service_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number_of_services, 31); ++i) {
    const sectab_caption_service_t& s = r.p_services[i];
    Json e;
    e["language"] = code3(s.i_iso_639_code);
    e["digital_cc"] = s.b_digital_cc != 0;
    if (s.b_digital_cc)
      e["caption_service_number"] = s.i_caption_service_number;
    else
      e["line21_field"] = s.b_line21_field;
    e["easy_reader"] = s.b_easy_reader != 0;
    e["wide_aspect_ratio"] = s.b_wide_aspect_ratio != 0;
    list.push_back(std::move(e));
  }
  Json f;
  f["services"] = std::move(list);
  return f;
}

Json cue_identifier(const sectab_cuei_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["cue_stream_type"] = enumerated(r.i_cue_stream_type, kCueStreamType);
  return f;
}

Json extended_channel_name(const sectab_extended_channel_name_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["long_channel_name"] =
      atsc_multiple_string_json(r.i_long_channel_name, r.i_long_channel_name_length);
  return f;
}

Json service_location(const sectab_service_location_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number_elements, 255); ++i) {
    const sectab_service_location_element_t& e = r.p_elements[i];
    Json j;
    j["stream_type"] = e.i_stream_type;
    j["elementary_pid"] = e.i_elementary_pid;
    j["language"] = code3(e.i_iso_639_code);
    list.push_back(std::move(j));
  }
  Json f;
  f["pcr_pid"] = r.i_pcr_pid;
  f["elements"] = std::move(list);
  return f;
}

// ---------------------------------------------------------------------------------------------
// The registry: one row per tag and tag space, with the descriptor's name and, where the
// library has a decoder, the function that decodes it and turns the record into fields.

using Convert = bool (*)(sectab_descriptor_t*, Json&);

// Decodes through the library's public decoder; false when it refuses the descriptor.
template <auto Decode, auto Fields>
bool codec(sectab_descriptor_t* d, Json& fields) {
  const auto* record = Decode(d);
  if (record == nullptr) return false;
  fields = Fields(*record, *d);
  return true;
}

enum Space : uint8_t { kDvb = 1, kAtsc = 2, kSplice = 4, kMpeg = kDvb | kAtsc };

struct Entry {
  uint8_t tag;
  uint8_t spaces;
  const char* name;
  Convert convert;  // null: named, no decoder
};

constexpr Entry kRegistry[] = {
    // ISO/IEC 13818-1, in every PSI loop of DVB and ATSC streams.
    {0x02, kMpeg, "video_stream_descriptor", codec<sectab_DecodeVStreamDr, video_stream>},
    {0x03, kMpeg, "audio_stream_descriptor", codec<sectab_DecodeAStreamDr, audio_stream>},
    {0x04, kMpeg, "hierarchy_descriptor", codec<sectab_DecodeHierarchyDr, hierarchy>},
    {0x05, kMpeg, "registration_descriptor", codec<sectab_DecodeRegistrationDr, registration>},
    {0x06, kMpeg, "data_stream_alignment_descriptor",
     codec<sectab_DecodeDSAlignmentDr, data_stream_alignment>},
    {0x07, kMpeg, "target_background_grid_descriptor",
     codec<sectab_DecodeTargetBgGridDr, target_background_grid>},
    {0x08, kMpeg, "video_window_descriptor", codec<sectab_DecodeVWindowDr, video_window>},
    {0x09, kMpeg, "CA_descriptor", codec<sectab_DecodeCADr, conditional_access>},
    {0x0A, kMpeg, "ISO_639_language_descriptor", codec<sectab_DecodeISO639Dr, iso639_language>},
    {0x0B, kMpeg, "system_clock_descriptor", codec<sectab_DecodeSystemClockDr, system_clock>},
    {0x0C, kMpeg, "multiplex_buffer_utilization_descriptor",
     codec<sectab_DecodeMxBuffUtilizationDr, multiplex_buffer_utilization>},
    {0x0D, kMpeg, "copyright_descriptor", codec<sectab_DecodeCopyrightDr, copyright>},
    {0x0E, kMpeg, "maximum_bitrate_descriptor", codec<sectab_DecodeMaxBitrateDr, maximum_bitrate>},
    {0x0F, kMpeg, "private_data_indicator_descriptor",
     codec<sectab_DecodePrivateDataDr, private_data_indicator>},
    {0x10, kMpeg, "smoothing_buffer_descriptor", nullptr},
    {0x11, kMpeg, "STD_descriptor", nullptr},
    {0x12, kMpeg, "IBP_descriptor", nullptr},
    {0x13, kMpeg, "carousel_identifier_descriptor",
     codec<sectab_DecodeCarouselIdDr, carousel_identifier>},
    {0x14, kMpeg, "association_tag_descriptor",
     codec<sectab_DecodeAssociationTagDr, association_tag>},
    {0x1B, kMpeg, "MPEG-4_video_descriptor", nullptr},
    {0x1C, kMpeg, "MPEG-4_audio_descriptor", nullptr},
    {0x28, kMpeg, "AVC_video_descriptor", nullptr},
    {0x2A, kMpeg, "AVC_timing_and_HRD_descriptor", nullptr},
    {0x2B, kMpeg, "MPEG-2_AAC_audio_descriptor", nullptr},
    {0x38, kMpeg, "HEVC_video_descriptor", nullptr},
    // ETSI EN 300 468.
    {0x40, kDvb, "network_name_descriptor", codec<sectab_DecodeNetworkNameDr, network_name>},
    {0x41, kDvb, "service_list_descriptor", codec<sectab_DecodeServiceListDr, service_list>},
    {0x42, kDvb, "stuffing_descriptor", codec<sectab_DecodeStuffingDr, stuffing>},
    {0x43, kDvb, "satellite_delivery_system_descriptor",
     codec<sectab_DecodeSatDelivSysDr, satellite_delivery>},
    {0x44, kDvb, "cable_delivery_system_descriptor",
     codec<sectab_DecodeCableDelivSysDr, cable_delivery>},
    {0x45, kDvb, "VBI_data_descriptor", codec<sectab_DecodeVBIDataDr, vbi_data>},
    {0x46, kDvb, "VBI_teletext_descriptor", codec<sectab_DecodeTeletextDr, teletext>},
    {0x47, kDvb, "bouquet_name_descriptor", codec<sectab_DecodeBouquetNameDr, bouquet_name>},
    {0x48, kDvb, "service_descriptor", codec<sectab_DecodeServiceDr, service>},
    {0x49, kDvb, "country_availability_descriptor",
     codec<sectab_DecodeCountryAvailability, country_availability>},
    {0x4A, kDvb, "linkage_descriptor", codec<sectab_DecodeLinkageDr, linkage>},
    {0x4B, kDvb, "NVOD_reference_descriptor", codec<sectab_DecodeNVODReferenceDr, nvod_reference>},
    {0x4C, kDvb, "time_shifted_service_descriptor",
     codec<sectab_DecodeTimeShiftedServiceDr, time_shifted_service>},
    {0x4D, kDvb, "short_event_descriptor", codec<sectab_DecodeShortEventDr, short_event>},
    {0x4E, kDvb, "extended_event_descriptor", codec<sectab_DecodeExtendedEventDr, extended_event>},
    {0x4F, kDvb, "time_shifted_event_descriptor",
     codec<sectab_DecodeTimeShiftedEventDr, time_shifted_event>},
    {0x50, kDvb, "component_descriptor", codec<sectab_DecodeComponentDr, component>},
    {0x51, kDvb, "mosaic_descriptor", nullptr},
    {0x52, kDvb, "stream_identifier_descriptor",
     codec<sectab_DecodeStreamIdentifierDr, stream_identifier>},
    {0x53, kDvb, "CA_identifier_descriptor", codec<sectab_DecodeCAIdentifierDr, ca_identifier>},
    {0x54, kDvb, "content_descriptor", codec<sectab_DecodeContentDr, content>},
    {0x55, kDvb, "parental_rating_descriptor",
     codec<sectab_DecodeParentalRatingDr, parental_rating>},
    {0x56, kDvb, "teletext_descriptor", codec<sectab_DecodeTeletextDr, teletext>},
    {0x57, kDvb, "telephone_descriptor", nullptr},
    {0x58, kDvb, "local_time_offset_descriptor",
     codec<sectab_DecodeLocalTimeOffsetDr, local_time_offset>},
    {0x59, kDvb, "subtitling_descriptor", codec<sectab_DecodeSubtitlingDr, subtitling>},
    {0x5A, kDvb, "terrestrial_delivery_system_descriptor",
     codec<sectab_DecodeTerrDelivSysDr, terrestrial_delivery>},
    {0x5B, kDvb, "multilingual_network_name_descriptor", nullptr},
    {0x5C, kDvb, "multilingual_bouquet_name_descriptor", nullptr},
    {0x5D, kDvb, "multilingual_service_name_descriptor", nullptr},
    {0x5E, kDvb, "multilingual_component_descriptor", nullptr},
    {0x5F, kDvb, "private_data_specifier_descriptor", nullptr},
    {0x60, kDvb, "service_move_descriptor", nullptr},
    {0x61, kDvb, "short_smoothing_buffer_descriptor", nullptr},
    {0x62, kDvb, "frequency_list_descriptor", codec<sectab_DecodeFrequencyListDr, frequency_list>},
    {0x63, kDvb, "partial_transport_stream_descriptor", nullptr},
    {0x64, kDvb, "data_broadcast_descriptor", nullptr},
    {0x65, kDvb, "scrambling_descriptor", nullptr},
    {0x66, kDvb, "data_broadcast_id_descriptor",
     codec<sectab_DecodeDataBroadcastIdDr, data_broadcast_id>},
    {0x67, kDvb, "transport_stream_descriptor", nullptr},
    {0x68, kDvb, "DSNG_descriptor", nullptr},
    {0x69, kDvb, "PDC_descriptor", codec<sectab_DecodePDCDr, pdc>},
    {0x6A, kDvb, "AC-3_descriptor", nullptr},
    {0x6B, kDvb, "ancillary_data_descriptor", nullptr},
    {0x6C, kDvb, "cell_list_descriptor", nullptr},
    {0x6D, kDvb, "cell_frequency_link_descriptor", nullptr},
    {0x6E, kDvb, "announcement_support_descriptor", nullptr},
    {0x6F, kDvb, "application_signalling_descriptor", nullptr},
    {0x70, kDvb, "adaptation_field_data_descriptor", nullptr},
    {0x71, kDvb, "service_identifier_descriptor", nullptr},
    {0x72, kDvb, "service_availability_descriptor", nullptr},
    {0x73, kDvb, "default_authority_descriptor",
     codec<sectab_DecodeDefaultAuthorityDr, default_authority>},
    {0x74, kDvb, "related_content_descriptor", nullptr},
    {0x75, kDvb, "TVA_id_descriptor", nullptr},
    {0x76, kDvb, "content_identifier_descriptor",
     codec<sectab_DecodeContentIdDr, content_identifier>},
    {0x77, kDvb, "time_slice_fec_identifier_descriptor", nullptr},
    {0x78, kDvb, "ECM_repetition_rate_descriptor", nullptr},
    {0x79, kDvb, "S2_satellite_delivery_system_descriptor", nullptr},
    {0x7A, kDvb, "enhanced_AC-3_descriptor", nullptr},
    {0x7B, kDvb, "DTS_descriptor", nullptr},
    {0x7C, kDvb, "AAC_descriptor", codec<sectab_DecodeAACDr, aac>},
    {0x7D, kDvb, "XAIT_location_descriptor", nullptr},
    {0x7E, kDvb, "FTA_content_management_descriptor", nullptr},
    {0x7F, kDvb, "extension_descriptor", nullptr},
    // User-defined tags with a meaning that depends on the stream.
    {0x83, kDvb, "logical_channel_number_descriptor",
     codec<sectab_DecodeLCNDr, logical_channel_number>},
    {0x8A, kMpeg, "cue_identifier_descriptor", codec<sectab_DecodeCUEIDr, cue_identifier>},
    // ATSC A/52 and A/65.
    {0x81, kAtsc, "AC-3_audio_stream_descriptor", codec<sectab_DecodeAc3AudioDr, ac3_audio>},
    {0x86, kAtsc, "caption_service_descriptor",
     codec<sectab_DecodeCaptionServiceDr, caption_service>},
    {0x87, kAtsc, "content_advisory_descriptor", nullptr},
    {0xA0, kAtsc, "extended_channel_name_descriptor",
     codec<sectab_ExtendedChannelNameDr, extended_channel_name>},
    {0xA1, kAtsc, "service_location_descriptor",
     codec<sectab_DecodeServiceLocationDr, service_location>},
    {0xA2, kAtsc, "time_shifted_service_descriptor", nullptr},
    {0xA3, kAtsc, "component_name_descriptor", nullptr},
    // SCTE 35 splice descriptors.
    {0x00, kSplice, "avail_descriptor", nullptr},
    {0x01, kSplice, "DTMF_descriptor", nullptr},
    {0x02, kSplice, "segmentation_descriptor", nullptr},
    {0x03, kSplice, "time_descriptor", nullptr},
    {0x04, kSplice, "audio_descriptor", nullptr},
};

uint8_t space_of(Context context) {
  switch (context) {
    case Context::mpeg_dvb:
      return kDvb;
    case Context::atsc:
      return kAtsc;
    case Context::splice:
      return kSplice;
  }
  return 0;
}

const Entry* lookup(uint8_t tag, Context context) {
  const uint8_t space = space_of(context);
  for (const Entry& e : kRegistry)
    if (e.tag == tag && (e.spaces & space) != 0) return &e;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

Json enum_json(unsigned value, const char* label) {
  Json j;
  j["value"] = value;
  if (label != nullptr) j["label"] = label;
  return j;
}

Json enum_json(unsigned value, const std::string& label) { return enum_json(value, label.c_str()); }

Json dvb_string_json(const uint8_t* data, size_t size) {
  if (data == nullptr) size = 0;
  Json j;
  j["text"] = dvb_text(data, size);
  j["charset"] = dvb_charset_name(data, size);
  return j;
}

std::string latin1_text(const uint8_t* data, size_t size) {
  std::string out;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t c = data[i];
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      out += "\xEF\xBF\xBD";
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

Json atsc_multiple_string_json(const uint8_t* data, size_t size) {
  // number_strings, then per string: ISO_639_language_code (3), number_segments, and per
  // segment: compression_type, mode, number_bytes, the bytes.
  Json strings = Json::array();
  size_t pos = 0;
  auto has = [&](size_t n) { return data != nullptr && pos <= size && size - pos >= n; };
  if (!has(1)) return strings;
  const unsigned number_strings = data[pos++];
  for (unsigned s = 0; s < number_strings; ++s) {
    Json entry;
    if (!has(4)) {
      entry["truncated"] = true;
      strings.push_back(std::move(entry));
      break;
    }
    entry["language"] = latin1_text(data + pos, 3);
    const unsigned number_segments = data[pos + 3];
    pos += 4;
    std::string text;
    unsigned undecoded = 0;
    bool truncated = false;
    for (unsigned g = 0; g < number_segments; ++g) {
      if (!has(3) || !has(3u + data[pos + 2])) {
        truncated = true;
        break;
      }
      const uint8_t compression = data[pos], mode = data[pos + 1], count = data[pos + 2];
      std::string segment;
      if (atsc_segment_text(compression, mode, data + pos + 3, count, segment))
        text += segment;
      else
        ++undecoded;
      pos += 3u + count;
    }
    entry["text"] = std::move(text);
    if (undecoded > 0) entry["undecoded_segments"] = undecoded;
    if (truncated) entry["truncated"] = true;
    strings.push_back(std::move(entry));
    if (truncated) break;
  }
  return strings;
}

const char* service_type_label(unsigned service_type) {
  if (const char* label = find(kServiceType, service_type)) return label;
  return service_type >= 0x80 && service_type <= 0xFE ? "user defined" : nullptr;
}

const char* running_status_label(unsigned running_status) {
  return find(kRunningStatus, running_status);
}

std::string descriptor_name(uint8_t tag, Context context) {
  const Entry* e = lookup(tag, context);
  return e != nullptr ? e->name : "unknown_descriptor";
}

bool descriptor_has_decoder(uint8_t tag, Context context) {
  const Entry* e = lookup(tag, context);
  return e != nullptr && e->convert != nullptr;
}

Json descriptor_json(sectab_descriptor_t* d, Context context) {
  if (d == nullptr) return Json();
  const Entry* e = lookup(d->i_tag, context);
  Json j;
  j["tag"] = d->i_tag;
  j["name"] = e != nullptr ? e->name : "unknown_descriptor";
  j["length"] = d->i_length;
  j["raw"] = hex_json(d->p_data, d->i_length);
  Json fields;
  const bool decoded = e != nullptr && e->convert != nullptr && e->convert(d, fields);
  j["decoded"] = decoded;
  if (decoded) j["fields"] = std::move(fields);
  return j;
}

Json descriptor_list_json(sectab_descriptor_t* first, Context context) {
  Json list = Json::array();
  for (sectab_descriptor_t* d = first; d != nullptr; d = d->p_next)
    list.push_back(descriptor_json(d, context));
  return list;
}

}  // namespace zddump
