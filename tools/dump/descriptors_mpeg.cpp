// The fields of the ISO/IEC 13818-1 descriptors (descriptor_fields.h).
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

// Labels for the audio_type that accompanies each language code in the ISO 639 descriptor. Values
// above 0x03 have no row here.
constexpr Label kAudioType[] = {
    {0x00, "undefined"},
    {0x01, "clean effects"},
    {0x02, "hearing impaired"},
    {0x03, "visual impaired commentary"},
};

// The codes start at 1, so a frame_rate_code of 0 has no row.
constexpr Label kFrameRate[] = {
    {1, "23.976 Hz"}, {2, "24 Hz"}, {3, "25 Hz"},    {4, "29.97 Hz"},
    {5, "30 Hz"},     {6, "50 Hz"}, {7, "59.94 Hz"}, {8, "60 Hz"},
};

constexpr Label kChromaFormat[] = {{1, "4:2:0"}, {2, "4:2:2"}, {3, "4:4:4"}};

// ID of the audio frames: 1 for the sampling frequencies of ISO/IEC 11172-3, 0 for the lower
// ones that ISO/IEC 13818-3 adds.
constexpr Label kAudioId[] = {{0, "ISO/IEC 13818-3 lower sampling frequencies"},
                              {1, "ISO/IEC 11172-3 sampling frequencies"}};

constexpr Label kAudioLayer[] = {{1, "Layer III"}, {2, "Layer II"}, {3, "Layer I"}};

}  // namespace

// Each overload of fields_of takes one record type, and that type is how codec in
// descriptors_json.cpp picks it. codec calls it only after the decoder has returned a record, so
// the reference is never null here. The second parameter, the raw descriptor, is unnamed because
// these overloads read the record alone.
Json fields_of(const sectab_vstream_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["multiple_frame_rate_flag"] = r.b_multiple_frame_rate;
  f["frame_rate_code"] = enumerated(r.i_frame_rate_code, kFrameRate);
  // The record holds the opposite sense of the flag in the stream, so it is negated: b_mpeg2 false
  // is shown as mpeg_1_only_flag true.
  f["mpeg_1_only_flag"] = !r.b_mpeg2;
  f["constrained_parameter_flag"] = r.b_constrained_parameter;
  f["still_picture_flag"] = r.b_still_picture;
  // The descriptor carries these three fields only when mpeg_1_only_flag is 0. Otherwise their
  // keys are left out, so that a missing field cannot be taken for a zero.
  if (r.b_mpeg2) {
    f["profile_and_level_indication"] = r.i_profile_level_indication;
    f["chroma_format"] = enumerated(r.i_chroma_format, kChromaFormat);
    f["frame_rate_extension_flag"] = r.b_frame_rate_extension;
  }
  return f;
}

Json fields_of(const sectab_astream_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["free_format_flag"] = r.b_free_format;
  f["id"] = enumerated(r.i_id, kAudioId);
  f["layer"] = enumerated(r.i_layer, kAudioLayer);
  f["variable_rate_audio_indicator"] = r.b_variable_rate_audio_indicator;
  return f;
}

Json fields_of(const sectab_hierarchy_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // A type without a label still shows its number, since enum_json drops only the label when it is
  // null.
  f["hierarchy_type"] = enum_json(r.i_h_type, hierarchy_type_label(r.i_h_type));
  f["hierarchy_layer_index"] = r.i_h_layer_index;
  f["hierarchy_embedded_layer_index"] = r.i_h_embedded_layer;
  f["hierarchy_channel"] = r.i_h_channel;
  return f;
}

Json fields_of(const sectab_registration_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  identifier(f, "format_identifier", r.i_format_identifier);
  f["additional_identification_info"] = hex_string(r.i_additional_info, r.i_additional_length);
  return f;
}

Json fields_of(const sectab_ds_alignment_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["alignment_type"] = enum_json(r.i_alignment_type, alignment_type_label(r.i_alignment_type));
  return f;
}

Json fields_of(const sectab_target_bg_grid_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["horizontal_size"] = r.i_horizontal_size;
  f["vertical_size"] = r.i_vertical_size;
  f["aspect_ratio_information"] = r.i_pel_aspect_ratio;
  return f;
}

Json fields_of(const sectab_vwindow_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["horizontal_offset"] = r.i_horizontal_offset;
  f["vertical_offset"] = r.i_vertical_offset;
  f["window_priority"] = r.i_window_priority;
  return f;
}

Json fields_of(const sectab_ca_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["ca_system_id"] = r.i_ca_system_id;
  f["ca_pid"] = r.i_ca_pid;
  f["private_data"] = hex_string(r.i_private_data, r.i_private_length);
  return f;
}

Json fields_of(const sectab_iso639_dr_t& r, const sectab_descriptor_t&) {
  // Starting from an array rather than a default Json, which is null, makes a descriptor without
  // entries show an empty list.
  Json list = Json::array();
  // The cap of 64 bounds the index into p_codes whatever the count says. It drops nothing from a
  // well-formed descriptor: an entry takes 4 bytes and a payload has at most 255, which gives 63
  // entries.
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

Json fields_of(const sectab_system_clock_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["external_clock_reference_indicator"] = r.b_external_clock_ref;
  f["clock_accuracy_integer"] = r.i_clock_accuracy_integer;
  f["clock_accuracy_exponent"] = r.i_clock_accuracy_exponent;
  return f;
}

Json fields_of(const sectab_mx_buff_utilization_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["mdv_valid_flag"] = r.b_mdv_valid;
  // Written even when mdv_valid_flag is false, so a reader of the dump has to check the flag
  // before using the value.
  f["multiplex_delay_variation"] = r.i_mx_delay_variation;
  f["multiplex_strategy"] = r.i_mx_strategy;
  return f;
}

Json fields_of(const sectab_copyright_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  identifier(f, "copyright_identifier", r.i_copyright_identifier);
  f["additional_copyright_info"] = hex_string(r.i_additional_info, r.i_additional_length);
  return f;
}

Json fields_of(const sectab_max_bitrate_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["maximum_bitrate"] = r.i_max_bitrate;  // units of 50 bytes per second
  // 50 bytes are 400 bits, so a maximum_bitrate of 25000 becomes 10000000 bits per second. The
  // cast comes before the multiplication because a 32-bit product would wrap for values above
  // 10737418.
  f["maximum_bitrate_bps"] = static_cast<uint64_t>(r.i_max_bitrate) * 400;
  return f;
}

Json fields_of(const sectab_private_data_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  identifier(f, "private_data_indicator", r.i_private_data);
  return f;
}

Json fields_of(const sectab_carousel_id_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["carousel_id"] = r.i_carousel_id;
  f["private_data"] = hex_json(r.p_private_data, r.i_private_data_len);
  return f;
}

Json fields_of(const sectab_association_tag_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["association_tag"] = r.i_association_tag;
  f["use"] = r.i_use;
  // The selector and the private data have separate lengths in the record, and each pointer must
  // stay paired with its own.
  f["selector"] = hex_json(r.p_selector, r.i_selector_len);
  f["private_data"] = hex_json(r.p_private_data, r.i_private_data_len);
  return f;
}

}  // namespace zddump::fields
