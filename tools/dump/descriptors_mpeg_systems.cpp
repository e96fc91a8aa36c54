// The fields of the ISO/IEC 13818-1 systems descriptors added with today's codecs: smoothing
// buffer, STD, IBP, MPEG-4 video, metadata pointer and metadata (descriptor_fields.h).
#include <algorithm>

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
  f["metadata_application_format"] =
      enumerated(r.i_metadata_application_format, kMetadataApplicationFormat);
  if (r.i_metadata_application_format == 0xFFFF)
    identifier(f, "metadata_application_format_identifier",
               r.i_metadata_application_format_identifier);
  f["metadata_format"] = enumerated(r.i_metadata_format, kMetadataFormat);
  if (r.i_metadata_format == 0xFF)
    identifier(f, "metadata_format_identifier", r.i_metadata_format_identifier);
  f["metadata_service_id"] = r.i_metadata_service_id;
}

template <size_t N>
Json bytes_json(const uint8_t (&bytes)[N], size_t length) {
  return hex_string(bytes, std::min(length, N));
}

}  // namespace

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

Json fields_of(const sectab_metadata_pointer_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  metadata_head(f, r);
  f["metadata_locator_record_flag"] = r.b_metadata_locator_record_flag;
  f["MPEG_carriage_flags"] = enumerated(r.i_mpeg_carriage_flags, kMpegCarriage);
  if (r.b_metadata_locator_record_flag)
    f["metadata_locator_record"] =
        bytes_json(r.i_metadata_locator_record, r.i_metadata_locator_record_length);
  if (r.i_mpeg_carriage_flags <= 2) f["program_number"] = r.i_program_number;
  if (r.i_mpeg_carriage_flags == 1) {
    f["transport_stream_location"] = r.i_transport_stream_location;
    f["transport_stream_id"] = r.i_transport_stream_id;
  }
  f["private_data"] = bytes_json(r.i_private_data, r.i_private_data_length);
  return f;
}

Json fields_of(const sectab_metadata_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  metadata_head(f, r);
  f["decoder_config_flags"] = enumerated(r.i_decoder_config_flags, kDecoderConfig);
  f["DSM-CC_flag"] = r.b_dsm_cc_flag;
  if (r.b_dsm_cc_flag)
    f["service_identification_record"] =
        bytes_json(r.i_service_identification_record, r.i_service_identification_length);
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
    case 5:
    case 6:
      f["reserved_data"] = bytes_json(r.i_decoder_config, r.i_decoder_config_length);
      break;
    default:
      break;
  }
  f["private_data"] = bytes_json(r.i_private_data, r.i_private_data_length);
  return f;
}

}  // namespace zddump::fields
