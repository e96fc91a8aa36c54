// The fields of the ISO/IEC 13818-1 systems descriptors added with today's codecs: smoothing
// buffer, STD, IBP, MPEG-4 video, metadata pointer and metadata; the MPEG-2 extension descriptor
// and the extension tags beside the HEVC timing one (descriptor_fields.h).
#include <algorithm>
#include <iterator>

#include "descriptor_fields.h"

namespace zddump::fields {

namespace {

// metadata_application_format (ISO/IEC 13818-1 table 2-83).
constexpr Label kMetadataApplicationFormat[] = {
    {0x0010, "ISO 15706 (ISAN) in binary form"},
    {0x0011, "ISO 15706-2 (V-ISAN) in binary form"},
    {0xFFFF, "defined by metadata_application_format_identifier"},
};
// metadata_format (table 2-85).
constexpr Label kMetadataFormat[] = {
    {0x10, "ISO/IEC 15938-1 TeM"},
    {0x11, "ISO/IEC 15938-1 BiM"},
    {0x3F, "defined by metadata application format"},
    {0xFF, "defined by metadata_format_identifier"},
};
// MPEG_carriage_flags (2.6.59).
constexpr Label kMpegCarriage[] = {
    {0, "same transport stream"},
    {1, "another transport stream"},
    {2, "a program stream"},
    {3, "not in ISO/IEC 13818-1 streams"},
};
// decoder_config_flags (table 2-88).
constexpr Label kDecoderConfig[] = {
    {0, "no decoder configuration needed"},
    {1, "in this descriptor"},
    {2, "in the same metadata service"},
    {3, "in a DSM-CC carousel"},
    {4, "in another metadata service of the programme"},
    {7, "privately defined"},
};

// The head the two metadata descriptors share.
template <class R>
void metadata_head(Json& f, const R& r) {
  // Adds to the caller's object instead of returning a new one, so both callers can go on filling
  // the same object. R needs only the members named here.
  f["metadata_application_format"] =
      enumerated(r.i_metadata_application_format, kMetadataApplicationFormat);
  // All ones in the 16-bit format is an escape: the real format is then named by a separate
  // identifier, which is written in this case only.
  if (r.i_metadata_application_format == 0xFFFF)
    identifier(f, "metadata_application_format_identifier",
               r.i_metadata_application_format_identifier);
  f["metadata_format"] = enumerated(r.i_metadata_format, kMetadataFormat);
  // The same escape for the 8-bit format, tested on its own: either identifier can appear without
  // the other.
  if (r.i_metadata_format == 0xFF)
    identifier(f, "metadata_format_identifier", r.i_metadata_format_identifier);
  f["metadata_service_id"] = r.i_metadata_service_id;
}

// Taking the array by reference lets the compiler deduce N, and the length is capped at it: for a
// 16-byte array, a length of 20 gives 16 bytes. A plain pointer does not compile here, which keeps
// the cap from being lost.
template <size_t N>
Json bytes_json(const uint8_t (&bytes)[N], size_t length) {
  return hex_string(bytes, std::min(length, N));
}

}  // namespace

// Both numbers are written as the struct holds them, with no conversion to other units.
Json fields_of(const sectab_smoothing_buffer_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["sb_leak_rate"] = r.i_sb_leak_rate;
  f["sb_size"] = r.i_sb_size;
  return f;
}

Json fields_of(const sectab_std_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["leak_valid_flag"] = r.b_leak_valid_flag;
  return f;
}

Json fields_of(const sectab_ibp_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["closed_gop_flag"] = r.b_closed_gop_flag;
  f["identical_gop_flag"] = r.b_identical_gop_flag;
  f["max_gop_length"] = r.i_max_gop_length;
  return f;
}

Json fields_of(const sectab_mpeg4_video_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["MPEG-4_visual_profile_and_level"] = r.i_mpeg4_visual_profile_and_level;
  return f;
}

// The flags decide which keys follow the shared head. Carriage 0 or 2 adds program_number, 1 adds
// the transport stream's location and id as well, and 3 adds none of these.
Json fields_of(const sectab_metadata_pointer_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  metadata_head(f, r);
  f["metadata_locator_record_flag"] = r.b_metadata_locator_record_flag;
  f["MPEG_carriage_flags"] = enumerated(r.i_mpeg_carriage_flags, kMpegCarriage);
  if (r.b_metadata_locator_record_flag)
    f["metadata_locator_record"] =
        bytes_json(r.i_metadata_locator_record, r.i_metadata_locator_record_length);
  // Values 0 to 2 name a transport or program stream, where a program number applies; 3 means the
  // metadata is carried outside such streams.
  if (r.i_mpeg_carriage_flags <= 2) f["program_number"] = r.i_program_number;
  // Only metadata in another transport stream needs that stream to be identified.
  if (r.i_mpeg_carriage_flags == 1) {
    f["transport_stream_location"] = r.i_transport_stream_location;
    f["transport_stream_id"] = r.i_transport_stream_id;
  }
  // Written whatever the length, unlike the locator record, which depends on its flag.
  f["private_data"] = bytes_json(r.i_private_data, r.i_private_data_length);
  return f;
}

// Follows the shared head with the DSM-CC record, if flagged, and then with whatever the decoder
// configuration flags call for.
Json fields_of(const sectab_metadata_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  metadata_head(f, r);
  f["decoder_config_flags"] = enumerated(r.i_decoder_config_flags, kDecoderConfig);
  f["DSM-CC_flag"] = r.b_dsm_cc_flag;
  if (r.b_dsm_cc_flag)
    f["service_identification_record"] =
        bytes_json(r.i_service_identification_record, r.i_service_identification_length);
  // One buffer, i_decoder_config, serves three meanings, and the flags choose the key it is shown
  // under: the configuration itself for 1, an identification record for 3, reserved bytes for 5
  // and 6. Case 4 has a service id instead of bytes.
  switch (r.i_decoder_config_flags) {
    case 1:
      f["decoder_config"] = bytes_json(r.i_decoder_config, r.i_decoder_config_length);
      break;
    case 3:
      f["dec_config_identification_record"] =
          bytes_json(r.i_decoder_config, r.i_decoder_config_length);
      break;
    case 4:
      f["decoder_config_metadata_service_id"] = r.i_decoder_config_metadata_service_id;
      break;
    // These two values have no entry in kDecoderConfig; their bytes are still shown, under a key
    // that marks them as reserved.
    case 5:
    case 6:
      f["reserved_data"] = bytes_json(r.i_decoder_config, r.i_decoder_config_length);
      break;
    // Values 0, 2 and 7 come here: the label written above is all that is shown for them.
    default:
      break;
  }
  f["private_data"] = bytes_json(r.i_private_data, r.i_private_data_length);
  return f;
}

// The payload is not interpreted here: it is shown as bytes beside its tag.
Json fields_of(const sectab_mpeg2_extension_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["extension_descriptor_tag"] = r.i_extension_descriptor_tag;
  f["extension_data"] = bytes_json(r.i_extension_data, r.i_extension_data_length);
  return f;
}

Json fields_of(const sectab_hevc_hierarchy_extension_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["extension_dimension_bits"] = r.i_extension_dimension_bits;
  f["hierarchy_layer_index"] = r.i_hierarchy_layer_index;
  f["temporal_id"] = r.i_temporal_id;
  f["nuh_layer_id"] = r.i_nuh_layer_id;
  f["tref_present_flag"] = r.b_tref_present_flag;
  f["hierarchy_channel"] = r.i_hierarchy_channel;
  Json layers = Json::array();
  // The number of embedded layers is capped at the array's room before it is used as an index
  // limit.
  for (size_t i = 0; i < std::min<size_t>(r.i_num_hierarchy_embedded_layers,
                                          std::size(r.p_hierarchy_ext_embedded_layer_index));
       ++i)
    layers.push_back(r.p_hierarchy_ext_embedded_layer_index[i]);
  f["hierarchy_ext_embedded_layer_index"] = std::move(layers);
  return f;
}

namespace {

// The counterpart of bytes_json() for 16-bit values: N is deduced from the array and caps the
// count. A count of zero gives an empty array.
template <size_t N>
Json values_json(const uint16_t (&values)[N], size_t count) {
  Json list = Json::array();
  for (size_t i = 0; i < std::min(count, N); ++i) list.push_back(values[i]);
  return list;
}

}  // namespace

// The two lists have separate counts and may differ in length, so an entry in one need not have a
// partner in the other.
Json fields_of(const sectab_green_extension_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["constant_backlight_voltage_time_interval"] =
      values_json(r.p_constant_backlight_voltage_time_interval,
                  r.i_num_constant_backlight_voltage_time_intervals);
  f["max_variation"] = values_json(r.p_max_variation, r.i_num_max_variations);
  return f;
}

Json fields_of(const sectab_mpegh_3d_audio_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["mpegh3daProfileLevelIndication"] = r.i_mpegh_3da_profile_level_indication;
  f["interactivityEnabled"] = r.b_interactivity_enabled;
  f["compatibleProfileSetsPresent"] = r.b_compatible_profile_sets_present;
  f["referenceChannelLayout"] = r.i_reference_channel_layout;
  // Each compatible set is one byte, so the number of sets serves directly as the byte length.
  // Without the flag the key is left out.
  if (r.b_compatible_profile_sets_present)
    f["CompatibleSetIndication"] =
        bytes_json(r.p_compatible_set_indication, r.i_num_compatible_sets);
  f["reserved"] = bytes_json(r.i_reserved, r.i_reserved_length);
  return f;
}

}  // namespace zddump::fields
