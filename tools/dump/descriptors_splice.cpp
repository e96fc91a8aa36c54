// The fields of the SCTE 35 splice descriptors, the tag space of a splice information section's
// descriptor loop (descriptor_fields.h).
#include <string>

#include "descriptor_fields.h"

namespace zddump::fields {

namespace {

// A 90 kHz count with its value in seconds beside it.
Json ticks_json(uint64_t ticks) {
  // The exact integer is kept because the seconds may be rounded. For example, 2700000 ticks are
  // 30 seconds.
  Json t;
  t["ticks"] = ticks;
  t["seconds"] = sectab_splice_ticks_to_seconds(ticks);
  return t;
}

// Decides how upid_json() shows the raw bytes: as text for the types listed, as hex for the
// others. A new textual type has to be added here, or it comes out as hex.
bool is_text_upid(uint8_t type) {
  switch (type) {
    case SECTAB_UPID_ISCI:
    case SECTAB_UPID_AD_ID:
    case SECTAB_UPID_TID:
    case SECTAB_UPID_ADI:
    case SECTAB_UPID_ADS:
    case SECTAB_UPID_URI:
    case SECTAB_UPID_SCR:
      return true;
    default:
      return false;
  }
}

// Writes type and length first, then the fields particular to the type, and last the raw bytes as
// text or hex. depth is 0 for the descriptor's own UPID and 1 for those nested in it.
Json upid_json(const sectab_splice_upid_t& u, int depth = 0) {
  Json j;
  j["type"] = enum_json(u.i_type, sectab_splice_upid_type_name(u.i_type));
  j["length"] = u.i_length;
  switch (u.i_type) {
    case SECTAB_UPID_TI:
      j["ti"] = u.i_ti;
      break;
    case SECTAB_UPID_ISAN_DEPRECATED:
    case SECTAB_UPID_ISAN:
      j["isan_root"] = u.i_isan_root;
      j["isan_episode"] = u.i_isan_episode;
      // The deprecated form shares the root and episode fields but has no version, so the key is
      // kept to the current type.
      if (u.i_type == SECTAB_UPID_ISAN) j["isan_version"] = u.i_isan_version;
      break;
    case SECTAB_UPID_EIDR:
      j["eidr_sub_prefix"] = u.i_eidr_sub_prefix;
      break;
    case SECTAB_UPID_ATSC:
      j["tsid"] = u.i_atsc_tsid;
      j["end_of_day"] = u.i_atsc_end_of_day;
      j["unique_for"] = u.i_atsc_unique_for;
      break;
    case SECTAB_UPID_MPU:
      identifier(j, "format_identifier", u.i_mpu_format_identifier);
      break;
    case SECTAB_UPID_MID: {
      Json nested = Json::array();
      // The depth test stops the recursion after one level: a MID inside a MID gets an empty
      // "upids" array. The null test guards against a count without a list behind it.
      for (unsigned i = 0; depth == 0 && u.p_mid != nullptr && i < u.i_mid_count; ++i)
        nested.push_back(upid_json(u.p_mid[i], depth + 1));
      j["upids"] = std::move(nested);
      break;
    }
    default:
      break;
  }
  // Runs after the switch for every type. A textual UPID always gets its "text" key, even when
  // empty, while "value" appears only if there are bytes to show.
  if (is_text_upid(u.i_type))
    j["text"] = latin1_text(u.i_data, u.i_data_length);
  else if (u.i_data_length != 0)  // the bytes of the types that are not decoded into fields
    j["value"] = hex_json(u.i_data, u.i_data_length);
  return j;
}

}  // namespace

Json fields_of(const sectab_splice_avail_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["provider_avail_id"] = r.i_provider_avail_id;
  return f;
}

Json fields_of(const sectab_splice_dtmf_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["preroll"] = r.i_preroll;
  // At most eight characters are read, whatever the count says; the cast only changes the pointer
  // to the byte type that latin1_text() is given elsewhere.
  f["dtmf_chars"] = latin1_text(reinterpret_cast<const uint8_t*>(r.i_dtmf_chars),
                                r.i_dtmf_count < 8 ? r.i_dtmf_count : 8u);
  return f;
}

Json fields_of(const sectab_segmentation_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["segmentation_event_id"] = r.i_event_id;
  f["segmentation_event_cancel_indicator"] = r.b_cancel;
  f["segmentation_event_id_compliance_indicator"] = r.b_event_id_compliance;
  // A cancelled event has nothing after these three fields, so the remaining members are not
  // looked at.
  if (r.b_cancel) return f;
  f["program_segmentation_flag"] = r.b_program_segmentation;
  f["segmentation_duration_flag"] = r.b_duration;
  f["delivery_not_restricted_flag"] = r.b_delivery_not_restricted;
  // The restriction details count only when delivery is restricted; otherwise their keys are
  // omitted.
  if (!r.b_delivery_not_restricted) {
    f["web_delivery_allowed_flag"] = r.b_web_delivery_allowed;
    f["no_regional_blackout_flag"] = r.b_no_regional_blackout;
    f["archive_allowed_flag"] = r.b_archive_allowed;
    f["device_restrictions"] = r.i_device_restrictions;
  }
  // Components are listed only when the segmentation does not cover the whole program, each with
  // its own time offset.
  if (!r.b_program_segmentation) {
    Json components = Json::array();
    // Bounded both by the descriptor's count and by the array's capacity.
    for (unsigned i = 0; i < r.i_component_count && i < SECTAB_SEGMENTATION_COMPONENTS_MAX; ++i) {
      Json c;
      c["component_tag"] = r.components[i].i_component_tag;
      c["pts_offset"] = ticks_json(r.components[i].i_pts_offset);
      components.push_back(std::move(c));
    }
    f["components"] = std::move(components);
  }
  if (r.b_duration) f["segmentation_duration"] = ticks_json(r.i_duration);
  f["segmentation_upid"] = upid_json(r.upid);
  f["segmentation_type_id"] = enum_json(r.i_type_id, sectab_segmentation_type_name(r.i_type_id));
  f["segment_num"] = r.i_segment_num;
  f["segments_expected"] = r.i_segments_expected;
  // Sub-segment numbers are optional, and zeros here would look like real values, so they depend
  // on their flag.
  if (r.b_sub_segments) {
    f["sub_segment_num"] = r.i_sub_segment_num;
    f["sub_segments_expected"] = r.i_sub_segments_expected;
  }
  return f;
}

// The TAI time and the offset stay separate; UTC seconds are tai_seconds minus utc_offset.
Json fields_of(const sectab_splice_time_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["tai_seconds"] = r.i_tai_seconds;
  f["tai_ns"] = r.i_tai_ns;
  f["utc_offset"] = r.i_utc_offset;
  return f;
}

Json fields_of(const sectab_splice_audio_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  Json components = Json::array();
  // Stops after 15 components even if the count is higher.
  for (unsigned i = 0; i < r.i_audio_count && i < 15; ++i) {
    const sectab_splice_audio_component_t& a = r.components[i];
    Json c;
    c["component_tag"] = a.i_component_tag;
    c["iso_code"] = code3(a.i_iso_code);
    c["bit_stream_mode"] = a.i_bit_stream_mode;
    c["num_channels"] = a.i_num_channels;
    c["full_srvc_audio"] = a.b_full_srvc_audio;
    components.push_back(std::move(c));
  }
  f["components"] = std::move(components);
  return f;
}

}  // namespace zddump::fields
