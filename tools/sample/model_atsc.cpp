// The ATSC PSIP content of the sample: the two programs as virtual channels 7-1 and 7-2, the
// system time, the EIT-0 of the current three-hour slot and the event texts of its ETT-0.
#include <algorithm>

#include "model_common.h"
#include "psip_writer.h"

namespace zdsample {

namespace {

// A/65 6.4: EIT-0 covers the three-hour slot (counted from 00:00 UTC) that holds the present.
constexpr int64_t kSlotStart = kStartUnix - kStartUnix % (3 * 3600);
constexpr int64_t kSlotEnd = kSlotStart + 3 * 3600;

// A/65 6.6: ETM_id of an event's text: source_id, event_id, and 10 in the two lowest bits.
uint32_t event_etm_id(uint16_t source_id, uint16_t event_id) {
  return uint32_t{source_id} << 16 | uint32_t{event_id} << 2 | 0x2;
}

// A/65 6.9.2, service location descriptor (tag 0xA1).
struct LocatedStream {
  uint8_t type;
  uint16_t pid;
  const char* language;  // null for no language
};
RawDescriptor service_location(uint16_t pcr_pid, std::initializer_list<LocatedStream> streams) {
  RawDescriptor d{0xA1, {}};
  d.data.push_back(static_cast<uint8_t>(0xE0 | pcr_pid >> 8));
  d.data.push_back(static_cast<uint8_t>(pcr_pid));
  d.data.push_back(static_cast<uint8_t>(streams.size()));
  for (const LocatedStream& s : streams) {
    d.data.push_back(s.type);
    d.data.push_back(static_cast<uint8_t>(0xE0 | s.pid >> 8));
    d.data.push_back(static_cast<uint8_t>(s.pid));
    for (int i = 0; i < 3; ++i) d.data.push_back(s.language ? uint8_t(s.language[i]) : 0);
  }
  return d;
}

// A/65 6.9.4, extended channel name descriptor (tag 0xA0).
RawDescriptor extended_channel_name(const char* name) { return {0xA0, atsc_text("eng", name)}; }

// A/65 6.9.3 (A/53), caption service descriptor (tag 0x86): one 708 service, wide aspect.
RawDescriptor caption_service(const char* language) {
  RawDescriptor d{0x86, {0xE1}};  // reserved(3), number_of_services 1
  for (int i = 0; i < 3; ++i) d.data.push_back(uint8_t(language[i]));
  d.data.push_back(0xC1);  // digital_cc, reserved, caption_service_number 1
  d.data.push_back(0x7F);  // easy_reader 0, wide_aspect_ratio 1, reserved
  d.data.push_back(0xFF);
  return d;
}

AtscChannel channel(const Program& program, const char* short_name, bool access_controlled,
                    std::vector<RawDescriptor> descriptors) {
  AtscChannel c{};
  for (size_t i = 0; short_name[i] != 0 && i < 7; ++i)
    c.short_name[2 * i + 1] = uint8_t(short_name[i]);
  c.major = kMajorChannel;
  c.minor = program.minor_channel;
  c.modulation = 0x04;      // 8-VSB
  c.carrier_frequency = 0;  // A/65 6.3.1: no longer used, 0
  c.channel_tsid = kTsId;
  c.program_number = program.number;
  c.etm_location = 0;
  c.access_controlled = access_controlled;
  c.service_type = 0x02;  // ATSC digital television
  c.source_id = program.source_id;
  c.descriptors = std::move(descriptors);
  return c;
}

}  // namespace

Bytes atsc_text(const char iso_639[3], const char* text) {
  // One string; a text longer than a segment's 255 bytes goes on in further segments.
  const size_t n = std::strlen(text);
  const size_t segments = n == 0 ? 1 : (n + 254) / 255;
  require(segments <= 255, text);
  Bytes b{1, uint8_t(iso_639[0]), uint8_t(iso_639[1]), uint8_t(iso_639[2]),
          static_cast<uint8_t>(segments)};
  for (size_t at = 0, i = 0; i < segments; ++i, at += 255) {
    const size_t part = std::min<size_t>(255, n - at);
    b.insert(b.end(), {0x00, 0x00, static_cast<uint8_t>(part)});  // uncompressed, mode 0
    b.insert(b.end(), text + at, text + at + part);
  }
  return b;
}

AtscVct atsc_tvct() {
  AtscVct vct{0xC8, kTsId, 0, {}, {}};
  vct.channels.push_back(channel(
      kPrograms[0], "ZDR-1", false,
      {extended_channel_name("Zederi9 Eins"),
       service_location(kPrograms[0].pcr_pid, {{0x02, 0x0101, nullptr}, {0x04, 0x0102, "eng"}})}));
  vct.channels.push_back(channel(
      kPrograms[1], "ZDR-2", true,
      {extended_channel_name("Zederi9 Zwei"),
       service_location(kPrograms[1].pcr_pid, {{0x1B, 0x0201, nullptr}, {0x81, 0x0202, "deu"}})}));
  return vct;
}

AtscStt atsc_stt(uint32_t ms) {
  // Daylight saving time is in force (DS_status 1), with no change today (day and hour 0).
  return {gps_time(unix_at(ms)), kGpsUtcOffset, 0xE000, {}};
}

AtscEit atsc_eit(uint16_t source_id) {
  const Program& program = source_id == kPrograms[0].source_id ? kPrograms[0] : kPrograms[1];
  const char* language = guide_language(program.number);
  AtscEit eit{source_id, 0, {}};
  for (const GuideEvent& g : guide(program.number)) {
    if (g.start >= kSlotEnd || g.start + g.duration <= kSlotStart) continue;
    eit.events.push_back({g.event_id,
                          gps_time(g.start),
                          uint8_t(g.long_text ? 1 : 0),
                          g.duration,
                          atsc_text(language, g.name),
                          {caption_service(language)}});
  }
  return eit;
}

std::vector<AtscEtt> atsc_etts() {
  std::vector<AtscEtt> etts;
  for (const Program& program : kPrograms) {
    const char* language = guide_language(program.number);
    for (const AtscEvent& e : atsc_eit(program.source_id).events) {
      if (e.etm_location != 1) continue;
      for (const GuideEvent& g : guide(program.number))
        if (g.event_id == e.event_id)
          etts.push_back({static_cast<uint16_t>(etts.size() + 1), 0,
                          event_etm_id(program.source_id, e.event_id),
                          atsc_text(language, g.long_text)});
    }
  }
  return etts;
}

AtscRrt atsc_rrt() {
  const auto rating = [](const char* abbrev, const char* value) {
    return AtscRatingValue{atsc_text("eng", abbrev), atsc_text("eng", value)};
  };
  return {0x01,
          0,
          atsc_text("eng", "U.S. (50 states + possessions)"),
          {{atsc_text("eng", "MPAA"),
            true,
            {rating("", ""), rating("N/A", "MPAA Rating Not Applicable"), rating("G", "General"),
             rating("PG", "Parental Guidance Suggested")}}}};
}

CableAlert cable_alert() {
  // Texas (48), Travis county (453); the test does not interrupt channel 7-1 nor source 0x0102.
  return {1,
          0x0101,
          "CIV",
          "RWT",
          atsc_text("eng", "Required Weekly Test"),
          30,
          0,
          0,
          3,
          7,
          1,
          atsc_text("eng", "This is a test of the emergency alert system."),
          48,
          453,
          7,
          1,
          0x0102};
}

AtscMgt atsc_mgt() {
  sectab_t* quiet = sectab_new(nullptr, SECTAB_MSG_NONE);
  require(quiet != nullptr, "handle");
  const AtscVct vct = atsc_tvct();
  uint32_t eit_bytes = 0;
  for (const Program& program : kPrograms)
    eit_bytes += chain_bytes(psip_sections(quiet, atsc_eit(program.source_id)).get());
  uint32_t ett_bytes = 0;
  for (const AtscEtt& ett : atsc_etts()) ett_bytes += chain_bytes(psip_sections(quiet, ett).get());
  const uint32_t vct_bytes = chain_bytes(psip_sections(quiet, vct).get());
  const AtscRrt rrt = atsc_rrt();
  const uint32_t rrt_bytes = chain_bytes(psip_sections(quiet, rrt).get());
  sectab_delete(quiet);

  // A/65 6.2 table types: 0x0000 current terrestrial VCT, 0x0100 EIT-0, 0x0200 ETT-0,
  // 0x0301-0x03FF the RRT of rating_region 1-255.
  return {0,
          {{0x0000, kPsipBasePid, vct.version, vct_bytes, {}},
           {static_cast<uint16_t>(0x0300u | rrt.rating_region),
            kPsipBasePid,
            rrt.version,
            rrt_bytes,
            {}},
           {0x0100, kAtscEit0Pid, 0, eit_bytes, {}},
           {0x0200, kAtscEtt0Pid, 0, ett_bytes, {}}},
          {}};
}

}  // namespace zdsample
