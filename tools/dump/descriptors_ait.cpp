// The fields of the descriptors of an AIT (ETSI TS 102 809), a tag space of their own
// (descriptor_fields.h).
#include <algorithm>
#include <iterator>
#include <utility>

#include "descriptor_fields.h"

namespace zddump::fields {

namespace {

// visibility of the application descriptor.
constexpr Label kVisibility[] = {
    {0, "NOT_VISIBLE_ALL"}, {1, "NOT_VISIBLE_USERS"}, {3, "VISIBLE_ALL"}};

// The same three constants steer the switch in the transport protocol's fields_of below. A
// protocol_id outside them is shown as its number alone, and its selector bytes go out undecoded.
constexpr Label kProtocolId[] = {
    {SECTAB_TRANSPORT_PROTOCOL_OBJECT_CAROUSEL, "object carousel"},
    {SECTAB_TRANSPORT_PROTOCOL_IP_MPE, "IP via DVB multiprotocol encapsulation"},
    {SECTAB_TRANSPORT_PROTOCOL_HTTP, "HTTP over the interaction channel"}};

// usage_type as HbbTV (ETSI TS 102 796) numbers it.
constexpr Label kUsageType[] = {{0x01, "digital teletext"}};

// The runs of a record (URLs, boundary extensions) as text, each cut to its pool.
template <class Entry, size_t N, size_t P>
Json text_runs(uint8_t number, const Entry (&entries)[N], const uint8_t (&pool)[P]) {
  Json list = Json::array();
  // The number is cut to the size of the entry array, so a record that claims more entries than it
  // holds does not lead the loop past the end.
  for (size_t i = 0; i < std::min<size_t>(number, N); ++i) {
    // Offset and length are cut to the pool: with 256 bytes in the pool, offset 250 and length 10
    // give the last 6 bytes. An entry with an empty run keeps its place in the list, so positions
    // still match the record.
    const auto run = pool_run(pool, entries[i].i_offset, entries[i].i_length);
    list.push_back(latin1_text(run.data(), run.size()));
  }
  return list;
}

// Writes what the object carousel and IP selectors have in common. The three ids say where the
// remote service is, so they are left out when remote_connection is clear and only the flag is
// shown.
void remote_service(Json& f, const sectab_transport_protocol_dr_t& r) {
  f["remote_connection"] = r.b_remote_connection;
  if (!r.b_remote_connection) return;
  f["original_network_id"] = r.i_original_network_id;
  f["transport_stream_id"] = r.i_transport_stream_id;
  f["service_id"] = r.i_service_id;
}

}  // namespace

Json fields_of(const sectab_application_dr_t& r, const sectab_descriptor_t&) {
  Json profiles = Json::array();
  // Both lists of this descriptor are cut at the size of their arrays in the record, whatever the
  // count says.
  for (size_t i = 0; i < std::min<size_t>(r.i_profiles_number, std::size(r.p_profiles)); ++i) {
    const sectab_application_profile_t& p = r.p_profiles[i];
    Json e;
    e["application_profile"] = p.i_application_profile;
    e["version_major"] = p.i_version_major;
    e["version_minor"] = p.i_version_minor;
    e["version_micro"] = p.i_version_micro;
    profiles.push_back(std::move(e));
  }
  Json labels = Json::array();
  for (size_t i = 0;
       i < std::min<size_t>(r.i_labels_number, std::size(r.i_transport_protocol_labels)); ++i)
    labels.push_back(r.i_transport_protocol_labels[i]);
  Json f;
  f["application_profiles"] = std::move(profiles);
  f["service_bound_flag"] = r.b_service_bound_flag;
  // Visibility 2 has no label in the table and is shown as its number alone.
  f["visibility"] = enumerated(r.i_visibility, kVisibility);
  f["application_priority"] = r.i_application_priority;
  f["transport_protocol_labels"] = std::move(labels);
  return f;
}

// The names go through the shared multilingual helper. With one key per language it asks name_run
// once for each entry, which is why name_run can ignore the index it is given.
Json fields_of(const sectab_application_name_dr_t& r, const sectab_descriptor_t&) {
  static const char* const keys[] = {"application_name"};
  Json f;
  f["names"] = multilingual_json(r, keys, &name_run);
  return f;
}

// The protocol_id decides how the rest of the record is read, so the keys written after the label
// differ from one protocol to the next.
Json fields_of(const sectab_transport_protocol_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["protocol_id"] = enumerated(r.i_protocol_id, kProtocolId);
  f["transport_protocol_label"] = r.i_transport_protocol_label;
  switch (r.i_protocol_id) {
    case SECTAB_TRANSPORT_PROTOCOL_OBJECT_CAROUSEL:
      remote_service(f, r);
      f["component_tag"] = r.i_component_tag;
      break;
    case SECTAB_TRANSPORT_PROTOCOL_IP_MPE:
      remote_service(f, r);
      f["alignment_indicator"] = r.b_alignment_indicator;
      f["URLs"] = text_runs(r.i_urls_number, r.p_urls, r.i_url_bytes);
      break;
    case SECTAB_TRANSPORT_PROTOCOL_HTTP: {
      // The base URL lies at the start of the same byte pool that holds the extensions, so its run
      // begins at offset 0, while each extension is found by its own offset. Base and extensions
      // are shown apart, not joined.
      const auto base = pool_run(r.i_url_bytes, 0, r.i_url_base_length);
      f["URL_base"] = latin1_text(base.data(), base.size());
      f["URL_extensions"] = text_runs(r.i_urls_number, r.p_urls, r.i_url_bytes);
      break;
    }
    // An unlisted protocol still shows its selector in hexadecimal, cut to the bytes the record
    // can hold.
    default:
      f["selector"] =
          hex_json(r.i_selector, std::min<size_t>(r.i_selector_length, sizeof r.i_selector));
      break;
  }
  return f;
}

Json fields_of(const sectab_application_recording_dr_t& r, const sectab_descriptor_t&) {
  Json labels = Json::array();
  for (size_t i = 0; i < std::min<size_t>(r.i_labels_number, std::size(r.p_labels)); ++i) {
    const sectab_recording_label_t& l = r.p_labels[i];
    // The label texts share one byte pool, and each label names its run by offset and length, cut
    // at the pool's end.
    const auto text = pool_run(r.i_label_bytes, l.i_offset, l.i_length);
    Json e;
    e["label"] = latin1_text(text.data(), text.size());
    e["storage_properties"] = l.i_storage_properties;
    labels.push_back(std::move(e));
  }
  Json tags = Json::array();
  // sizeof stands for the number of tags here, which is right only as long as each tag is one byte
  // wide.
  for (size_t i = 0; i < std::min<size_t>(r.i_component_tags_number, sizeof r.i_component_tags);
       ++i)
    tags.push_back(r.i_component_tags[i]);
  Json f;
  f["scheduled_recording_flag"] = r.b_scheduled_recording_flag;
  f["trick_mode_aware_flag"] = r.b_trick_mode_aware_flag;
  f["time_shift_flag"] = r.b_time_shift_flag;
  f["dynamic_flag"] = r.b_dynamic_flag;
  f["av_synced_flag"] = r.b_av_synced_flag;
  f["initiating_replay_flag"] = r.b_initiating_replay_flag;
  f["labels"] = std::move(labels);
  f["component_tags"] = std::move(tags);
  f["private"] = hex_json(r.i_private, std::min<size_t>(r.i_private_length, sizeof r.i_private));
  f["reserved"] =
      hex_json(r.i_reserved, std::min<size_t>(r.i_reserved_length, sizeof r.i_reserved));
  return f;
}

Json fields_of(const sectab_application_storage_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["storage_property"] = r.i_storage_property;
  f["not_launchable_from_broadcast"] = r.b_not_launchable_from_broadcast;
  f["launchable_completely_from_cache"] = r.b_launchable_completely_from_cache;
  f["is_launchable_with_older_version"] = r.b_is_launchable_with_older_version;
  f["version"] = r.i_version;
  f["priority"] = r.i_priority;
  return f;
}

Json fields_of(const sectab_simple_application_location_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["initial_path"] = latin1_text(r.i_initial_path, r.i_path_length);
  return f;
}

Json fields_of(const sectab_application_usage_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["usage_type"] = enumerated(r.i_usage_type, kUsageType);
  return f;
}

Json fields_of(const sectab_external_application_authorisation_dr_t& r,
               const sectab_descriptor_t&) {
  Json f;
  Json applications = Json::array();
  for (size_t i = 0; i < r.i_applications_number; ++i) {
    const sectab_external_application_t& a = r.p_applications[i];
    applications.push_back({{"organisation_id", a.i_organisation_id},
                            {"application_id", a.i_application_id},
                            {"application_priority", a.i_application_priority}});
  }
  f["applications"] = applications;
  return f;
}

Json fields_of(const sectab_simple_application_boundary_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["boundary_extensions"] = text_runs(r.i_extensions_number, r.p_extensions, r.i_extension_bytes);
  return f;
}

Json fields_of(const sectab_dvb_j_application_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["parameters"] = text_runs(r.i_parameters_number, r.p_parameters, r.i_parameter_bytes);
  return f;
}

Json fields_of(const sectab_dvb_j_application_location_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  // Each of the three strings has its own array and length, and each length is cut to its array
  // before the text is made.
  f["base_directory"] = latin1_text(
      r.i_base_directory, std::min<size_t>(r.i_base_directory_length, sizeof r.i_base_directory));
  f["classpath_extension"] =
      latin1_text(r.i_classpath_extension,
                  std::min<size_t>(r.i_classpath_extension_length, sizeof r.i_classpath_extension));
  f["initial_class"] = latin1_text(
      r.i_initial_class, std::min<size_t>(r.i_initial_class_length, sizeof r.i_initial_class));
  return f;
}

}  // namespace zddump::fields
