// The programme guide of a stream as XMLTV: a channel per service of the SDT, a programme per
// event of the EIT (present/following and schedule), built from the dump core's records and
// written with libxml2's text writer, valid against the XMLTV DTD.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

#include "render.h"

namespace zddump {

class XmltvGuide {
 public:
  // Takes the SDT and EIT records of the dump core; every other record is ignored. A later
  // record of a service or an event replaces what an earlier one said of it.
  void add(const Json& record);

  size_t channel_count() const;
  // The programmes the document holds: the distinct events with a start time (an event whose
  // start_time is undefined has no place in a guide).
  size_t programme_count() const;

  // The whole document, UTF-8, with its XML declaration and document type.
  std::string document() const;

  // (original_network_id, transport_stream_id, service_id)
  using ServiceKey = std::tuple<uint16_t, uint16_t, uint16_t>;

 private:
  struct Channel {
    std::string name;                          // from the service descriptor (no language)
    std::map<std::string, std::string> names;  // language -> name, from multilingual names
    std::string default_authority;
  };
  using EventKey = std::tuple<uint16_t, uint16_t, uint16_t, uint16_t>;
  std::map<ServiceKey, Channel> channels_;
  // Services an EIT names without an SDT entry for them.
  std::map<ServiceKey, bool> eit_services_;
  std::map<EventKey, Json> programmes_;
};

// The identifier of a service's channel: "onid.tsid.sid.dvb", decimal.
std::string xmltv_channel_id(const XmltvGuide::ServiceKey& key);
// "2024-06-14T19:30:00Z" as XMLTV time "20240614193000 +0000"; empty when not a time.
std::string xmltv_time(const std::string& iso_utc, int64_t offset_seconds = 0);
// The EN 300 468 name of a content_descriptor's nibbles; empty when the standard gives none.
std::string content_name(unsigned level_1, unsigned level_2, const std::string& level_1_label);

}  // namespace zddump
