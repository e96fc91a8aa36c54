// The fields of the ATSC A/52 and A/65 descriptors and of the SCTE 35 cue identifier
// (descriptor_fields.h).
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

constexpr Label kCueStreamType[] = {
    {0x00, "splice_insert, splice_null, splice_schedule"},
    {0x01, "all commands"},
    {0x02, "segmentation"},
    {0x03, "tiered splicing"},
    {0x04, "tiered segmentation"},
};

// Code 3 has no row and is shown as its number alone; codes 4 to 7 name the sets of rates a stream
// may use.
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

// Codes 0 to 7 give an exact layout, front channels before the slash and rear channels after it,
// while 8 to 13 only give an upper limit. Code 0, two independent mono channels, is the one for
// which a second language code is shown below.
constexpr Label kAc3Channels[] = {
    {0, "1+1"},      {1, "1/0"},      {2, "2/0"},      {3, "3/0"},      {4, "2/1"},
    {5, "3/1"},      {6, "2/2"},      {7, "3/2"},      {8, "1"},        {9, "up to 2"},
    {10, "up to 3"}, {11, "up to 4"}, {12, "up to 5"}, {13, "up to 6"},
};

}  // namespace

Json fields_of(const sectab_ac3_audio_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["sample_rate_code"] = enumerated(r.i_sample_rate_code, kAc3SampleRate);
  f["bsid"] = r.i_bsid;
  // bit_rate_code: the low five bits index the rates of ATSC A/52, the sixth says whether the
  // rate is exact or an upper limit.
  static constexpr unsigned kKbps[] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                       192, 224, 256, 320, 384, 448, 512, 576, 640};
  // 0x0E gives index 14, "384 kbit/s"; 0x2E gives the same index with the sixth bit set, "up to
  // 384 kbit/s". The table has 19 rates, so an index from 19 to 31 falls to the else branch and
  // shows the code without a label.
  const unsigned index = r.i_bit_rate_code & 0x1F;
  if (index < std::size(kKbps))
    f["bit_rate_code"] =
        enum_json(r.i_bit_rate_code, std::string(r.i_bit_rate_code & 0x20 ? "up to " : "") +
                                         std::to_string(kKbps[index]) + " kbit/s");
  else
    f["bit_rate_code"] = enum_json(r.i_bit_rate_code, nullptr);
  f["surround_mode"] = enumerated(r.i_surround_mode, kAc3SurroundMode);
  // The meaning of some bsmod values depends on the number of channels, so both go to the label.
  f["bsmod"] = enum_json(r.i_bsmod, bsmod_label(r.i_bsmod, r.i_num_channels));
  f["num_channels"] = enumerated(r.i_num_channels, kAc3Channels);
  f["full_svc"] = r.b_full_svc != 0;
  f["langcod"] = r.i_langcod;
  // Only 1+1 audio, code 0, carries two programmes that can differ in language.
  if (r.i_num_channels == 0) f["langcod2"] = r.i_langcod2;
  // bsmod 0 and 1 are the main services, which have an id and a priority; the others are
  // associated services and carry flags for the main services they go with. Just one of the two
  // sets is shown.
  if (r.i_bsmod < 2) {
    f["mainid"] = r.i_mainid;
    f["priority"] = r.i_priority;
  } else {
    f["asvcflags"] = r.i_asvcflags;
  }
  if (r.i_textlen > 0) {
    // text_code 1: ISO 8859-1; 0: two-byte Unicode.
    std::string text;
    // text_code picks the mode given to the segment decoder, 0x00 for one-byte text and 0x3F for
    // two-byte text. At most 128 bytes are read, whatever textlen says.
    atsc_segment_text(0, r.b_text_code ? 0x00 : 0x3F, r.i_text, std::min<size_t>(r.i_textlen, 128),
                      text);
    f["text"] = std::move(text);
  }
  if (r.b_language_flag) f["language"] = code3(r.i_language);
  if (r.b_language_flag_2) f["language_2"] = code3(r.i_language_2);
  return f;
}

Json fields_of(const sectab_caption_service_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number_of_services, 31); ++i) {
    const sectab_caption_service_t& s = r.p_services[i];
    Json e;
    e["language"] = code3(s.i_iso_639_code);
    e["digital_cc"] = s.b_digital_cc != 0;
    if (s.b_digital_cc)
      e["caption_service_number"] = s.i_caption_service_number;
    else
      e["line21_field"] = s.b_line21_field != 0;
    e["easy_reader"] = s.b_easy_reader != 0;
    e["wide_aspect_ratio"] = s.b_wide_aspect_ratio != 0;
    list.push_back(std::move(e));
  }
  Json f;
  f["services"] = std::move(list);
  return f;
}

Json fields_of(const sectab_cuei_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["cue_stream_type"] = enumerated(r.i_cue_stream_type, kCueStreamType);
  return f;
}

Json fields_of(const sectab_extended_channel_name_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["long_channel_name"] =
      atsc_multiple_string_json(r.i_long_channel_name, r.i_long_channel_name_length);
  return f;
}

Json fields_of(const sectab_content_advisory_dr_t& r, const sectab_descriptor_t&) {
  Json regions = Json::array();
  // The dimensions of all regions lie one after another in a single array, so this index runs on
  // from region to region and must not be reset. With 2 and 3 rated dimensions, the first region
  // takes entries 0 and 1 and the second takes 2 to 4.
  size_t dimension = 0;
  for (size_t i = 0; i < std::min<size_t>(r.i_rating_region_count, std::size(r.p_regions)); ++i) {
    const sectab_content_advisory_region_t& g = r.p_regions[i];
    Json e;
    e["rating_region"] = g.i_rating_region;
    Json dimensions = Json::array();
    // The second test stops at the end of the shared array; regions after that point still appear,
    // with an empty list of dimensions.
    for (size_t k = 0; k < g.i_rated_dimensions && dimension < std::size(r.p_dimensions);
         ++k, ++dimension) {
      Json d;
      d["rating_dimension_j"] = r.p_dimensions[dimension].i_rating_dimension_j;
      d["rating_value"] = r.p_dimensions[dimension].i_rating_value;
      dimensions.push_back(std::move(d));
    }
    e["rated_dimensions"] = std::move(dimensions);
    // The run holds a multiple string structure of its own, so it is decoded into a list of
    // strings rather than shown as plain text.
    const auto text = pool_run(r.i_description_bytes, g.i_rating_description_offset,
                               g.i_rating_description_length);
    e["rating_description"] = atsc_multiple_string_json(text.data(), text.size());
    regions.push_back(std::move(e));
  }
  Json f;
  f["rating_regions"] = std::move(regions);
  return f;
}

Json fields_of(const sectab_service_location_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number_elements, 255); ++i) {
    const sectab_service_location_element_t& e = r.p_elements[i];
    Json j;
    j["stream_type"] = enum_json(e.i_stream_type, stream_type_label(e.i_stream_type));
    j["elementary_pid"] = e.i_elementary_pid;
    j["language"] = code3(e.i_iso_639_code);
    list.push_back(std::move(j));
  }
  Json f;
  f["pcr_pid"] = r.i_pcr_pid;
  f["elements"] = std::move(list);
  return f;
}

Json fields_of(const sectab_atsc_time_shifted_service_dr_t& r, const sectab_descriptor_t&) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_number_of_services, std::size(r.p_services)); ++i) {
    const sectab_atsc_time_shifted_service_t& s = r.p_services[i];
    Json e;
    e["time_shift"] = s.i_time_shift;
    e["major_channel_number"] = s.i_major_channel_number;
    e["minor_channel_number"] = s.i_minor_channel_number;
    list.push_back(std::move(e));
  }
  Json f;
  f["services"] = std::move(list);
  return f;
}

Json fields_of(const sectab_component_name_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["component_name_string"] = atsc_multiple_string_json(
      r.i_component_name_string,
      std::min<size_t>(r.i_component_name_string_length, sizeof r.i_component_name_string));
  return f;
}

Json fields_of(const sectab_redistribution_control_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["rc_information"] = hex_string(
      r.i_rc_information, std::min<size_t>(r.i_rc_information_length, sizeof r.i_rc_information));
  return f;
}

// The flags are written first, then the values. The optional values after bsid are left out when
// their flag is clear rather than shown as zero, so a reader can tell an absent field from one
// that holds 0.
Json fields_of(const sectab_atsc_eac3_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["bsid_flag"] = r.b_bsid_flag;
  f["mainid_flag"] = r.b_mainid_flag;
  f["asvc_flag"] = r.b_asvc_flag;
  f["mixinfoexists"] = r.b_mixinfoexists;
  f["substream1_flag"] = r.b_substream1_flag;
  f["substream2_flag"] = r.b_substream2_flag;
  f["substream3_flag"] = r.b_substream3_flag;
  f["full_service_flag"] = r.b_full_service_flag;
  f["audio_service_type"] = ac3_service_type_json(r.i_audio_service_type);
  f["number_of_channels"] = ac3_channels_json(r.i_number_of_channels);
  f["language_flag"] = r.b_language_flag;
  f["language_flag_2"] = r.b_language_flag_2;
  f["bsid"] = r.i_bsid;
  if (r.b_mainid_flag) {
    f["priority"] = r.i_priority;
    f["mainid"] = r.i_mainid;
  }
  if (r.b_asvc_flag) f["asvc"] = r.i_asvc;
  if (r.b_substream1_flag) f["substream1"] = r.i_substream1;
  if (r.b_substream2_flag) f["substream2"] = r.i_substream2;
  if (r.b_substream3_flag) f["substream3"] = r.i_substream3;
  if (r.b_language_flag) f["language"] = code3(r.i_language);
  if (r.b_language_flag_2) f["language_2"] = code3(r.i_language_2);
  // A substream's language hangs on the flag of the substream itself, as the record has no
  // separate flag for it here.
  if (r.b_substream1_flag) f["substream1_lang"] = code3(r.i_substream1_lang);
  if (r.b_substream2_flag) f["substream2_lang"] = code3(r.i_substream2_lang);
  if (r.b_substream3_flag) f["substream3_lang"] = code3(r.i_substream3_lang);
  f["additional_info"] =
      hex_string(r.i_additional_info,
                 std::min<size_t>(r.i_additional_info_length, sizeof r.i_additional_info));
  return f;
}

Json fields_of(const sectab_atsc_private_information_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // The number is kept and, when its four bytes are all printable, repeated as text: 0x43554549
  // also gives "CUEI".
  identifier(f, "format_identifier", r.i_format_identifier);
  f["private_data"] = hex_string(
      r.i_private_data, std::min<size_t>(r.i_private_data_length, sizeof r.i_private_data));
  return f;
}

}  // namespace zddump::fields

namespace zddump {

Json atsc_multiple_string_json(const uint8_t* data, size_t size) {
  Json strings = Json::array();
  // A null result gives an empty list. Any other is owned here and released after the last entry
  // is built, since the loop reads its strings.
  sectab_atsc_text_t* text = sectab_atsc_text_decode(data, size);
  if (text == nullptr) return strings;
  for (size_t k = 0; k < text->i_strings_count; ++k) {
    const sectab_atsc_text_string_t& s = text->p_strings[k];
    Json entry;
    // Without b_language neither the language nor the text is written, so such an entry holds at
    // most the truncated mark.
    if (s.b_language) {
      entry["language"] = latin1_text(s.i_iso_639_code, 3);
      entry["text"] = s.psz_text;
      if (s.i_not_converted > 0) entry["undecoded_segments"] = s.i_not_converted;
    }
    if (s.b_truncated) entry["truncated"] = true;
    strings.push_back(std::move(entry));
  }
  sectab_atsc_text_delete(text);
  return strings;
}

}  // namespace zddump
