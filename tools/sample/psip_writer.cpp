// A/65 table layouts, written big-endian into a byte vector and then handed to the library's
// section builder. Reserved bits are written as ones (ISO/IEC 13818-1 2.1).
#include "psip_writer.h"

#include <cstring>

#include "model_common.h"

namespace zdsample {

namespace {

// Everything after the 8-byte long-form header, protocol_version first.
class Payload {
 public:
  void u8(uint32_t v) { bytes_.push_back(static_cast<uint8_t>(v)); }
  void u16(uint32_t v) {
    u8(v >> 8);
    u8(v);
  }
  void u24(uint32_t v) {
    u8(v >> 16);
    u16(v);
  }
  void u32(uint32_t v) {
    u16(v >> 16);
    u16(v);
  }
  void bytes(const uint8_t* data, size_t n) { bytes_.insert(bytes_.end(), data, data + n); }
  void bytes(const Bytes& data) { bytes(data.data(), data.size()); }

  // A descriptor loop headed by a 16-bit field of reserved ones above a length of
  // length_bits bits.
  void descriptors(const std::vector<RawDescriptor>& list, int length_bits) {
    size_t length = 0;
    for (const RawDescriptor& d : list) length += 2 + d.data.size();
    require(length < (size_t{1} << length_bits), "PSIP descriptor loop");
    u16((0xFFFFu << length_bits | static_cast<uint32_t>(length)) & 0xFFFF);
    for (const RawDescriptor& d : list) {
      require(d.data.size() <= 255, "PSIP descriptor");
      u8(d.tag);
      u8(static_cast<uint32_t>(d.data.size()));
      bytes(d.data);
    }
  }

  const Bytes& data() const { return bytes_; }

 private:
  Bytes bytes_;
};

// A/65 6.1: every PSIP table is a long-form private section (section_syntax_indicator and
// private_indicator both 1) with a CRC_32; protocol_version is the first payload byte.
constexpr uint8_t kProtocolVersion = 0;
constexpr size_t kMaxSection = 1024;

Payload start() {
  Payload p;
  p.u8(kProtocolVersion);
  return p;
}

Sections finish(sectab_t* p_sectab, uint8_t table_id, uint16_t extension, uint8_t version,
                const Payload& payload) {
  const Bytes& bytes = payload.data();
  require(8 + bytes.size() + 4 <= kMaxSection, "PSIP section");
  Sections section(sectab_NewPSISection(static_cast<int>(kMaxSection)));
  require(section != nullptr, "PSIP section");
  sectab_psi_section_t* s = section.get();
  s->i_table_id = table_id;
  s->b_syntax_indicator = true;
  s->b_private_indicator = true;
  s->i_extension = extension;
  s->i_version = version;
  s->b_current_next = true;
  s->i_number = 0;
  s->i_last_number = 0;
  s->p_payload_start = s->p_data + 8;
  std::copy(bytes.begin(), bytes.end(), s->p_payload_start);
  s->p_payload_end = s->p_payload_start + bytes.size();
  s->i_length = static_cast<uint16_t>(5 + bytes.size() + 4);  // header after length, CRC_32
  sectab_BuildPSISection(p_sectab, s);
  return section;
}

}  // namespace

uint32_t chain_bytes(const sectab_psi_section_t* chain) {
  uint32_t n = 0;
  for (; chain != nullptr; chain = chain->p_next) n += 3u + chain->i_length;
  return n;
}

// A/65 6.2, master guide table (table_id 0xC7, table_id_extension 0).
Sections psip_sections(sectab_t* p_sectab, const AtscMgt& mgt) {
  Payload p = start();
  p.u16(static_cast<uint32_t>(mgt.tables.size()));
  for (const AtscMgtTable& t : mgt.tables) {
    p.u16(t.type);
    p.u16(0xE000u | t.pid);
    p.u8(0xE0u | t.version);
    p.u32(t.number_bytes);
    p.descriptors(t.descriptors, 12);
  }
  p.descriptors(mgt.descriptors, 12);
  return finish(p_sectab, 0xC7, 0x0000, mgt.version, p);
}

// A/65 6.3.1, terrestrial virtual channel table (table_id 0xC8, extension transport_stream_id).
Sections psip_sections(sectab_t* p_sectab, const AtscVct& vct) {
  Payload p = start();
  p.u8(static_cast<uint32_t>(vct.channels.size()));
  for (const AtscChannel& c : vct.channels) {
    p.bytes(c.short_name, sizeof c.short_name);
    // reserved(4) major_channel_number(10) minor_channel_number(10)
    p.u24(0xF00000u | uint32_t{c.major} << 10 | c.minor);
    p.u8(c.modulation);
    p.u32(c.carrier_frequency);
    p.u16(c.channel_tsid);
    p.u16(c.program_number);
    // ETM_location(2) access_controlled hidden reserved(2) hide_guide reserved(3)
    // service_type(6), the reserved bits above it included
    p.u16(uint32_t{c.etm_location} << 14 | uint32_t{c.access_controlled} << 13 |
          uint32_t{c.hidden} << 12 | 0x0C00u | uint32_t{c.hide_guide} << 9 | 0x01C0u |
          c.service_type);
    p.u16(c.source_id);
    p.descriptors(c.descriptors, 10);
  }
  p.descriptors(vct.descriptors, 10);
  return finish(p_sectab, vct.table_id, vct.ts_id, vct.version, p);
}

// A/65 6.1, system time table (table_id 0xCD, extension 0, always version 0).
Sections psip_sections(sectab_t* p_sectab, const AtscStt& stt) {
  Payload p = start();
  p.u32(stt.system_time);
  p.u8(stt.gps_utc_offset);
  p.u16(stt.daylight_savings);
  for (const RawDescriptor& d : stt.descriptors) {  // no loop length: up to the CRC_32
    p.u8(d.tag);
    p.u8(static_cast<uint32_t>(d.data.size()));
    p.bytes(d.data);
  }
  return finish(p_sectab, 0xCD, 0x0000, 0, p);
}

// A/65 6.5, event information table (table_id 0xCB, extension source_id).
Sections psip_sections(sectab_t* p_sectab, const AtscEit& eit) {
  Payload p = start();
  p.u8(static_cast<uint32_t>(eit.events.size()));
  for (const AtscEvent& e : eit.events) {
    p.u16(0xC000u | e.event_id);
    p.u32(e.start_time);
    // reserved(2) ETM_location(2) length_in_seconds(20)
    p.u24(0xC00000u | uint32_t{e.etm_location} << 20 | e.length_seconds);
    require(e.title.size() <= 255, "ATSC event title");
    p.u8(static_cast<uint32_t>(e.title.size()));
    p.bytes(e.title);
    p.descriptors(e.descriptors, 12);
  }
  return finish(p_sectab, 0xCB, eit.source_id, eit.version, p);
}

// A/65 6.6, extended text table (table_id 0xCC, extension ETT_table_id_extension).
Sections psip_sections(sectab_t* p_sectab, const AtscEtt& ett) {
  Payload p = start();
  p.u32(ett.etm_id);
  p.bytes(ett.text);
  return finish(p_sectab, 0xCC, ett.extension, ett.version, p);
}

// A/65 6.4, rating region table (table_id 0xCA, extension 0xFF00 | rating_region).
Sections psip_sections(sectab_t* p_sectab, const AtscRrt& rrt) {
  const auto text = [](Payload& p, const Bytes& t) {
    require(t.size() <= 255, "ATSC rating text");
    p.u8(static_cast<uint32_t>(t.size()));
    p.bytes(t);
  };
  Payload p = start();
  text(p, rrt.region_name);
  p.u8(static_cast<uint32_t>(rrt.dimensions.size()));
  for (const AtscRatingDimension& d : rrt.dimensions) {
    text(p, d.name);
    require(d.values.size() <= 15, "ATSC rating values");
    // reserved(3) graduated_scale values_defined(4)
    p.u8(0xE0u | (d.graduated_scale ? 0x10u : 0u) | static_cast<uint32_t>(d.values.size()));
    for (const AtscRatingValue& v : d.values) {
      text(p, v.abbrev);
      text(p, v.value);
    }
  }
  p.descriptors({}, 10);
  return finish(p_sectab, 0xCA, static_cast<uint16_t>(0xFF00u | rrt.rating_region), rrt.version, p);
}

// SCTE 18, cable emergency alert (table_id 0xD8, extension 0, sequence_number as version).
Sections psip_sections(sectab_t* p_sectab, const CableAlert& a) {
  Payload p = start();
  p.u16(a.event_id);
  p.bytes(reinterpret_cast<const uint8_t*>(a.originator), 3);
  const size_t code_length = std::strlen(a.event_code);
  require(code_length <= 255 && a.nature_of_activation.size() <= 255, "alert texts");
  p.u8(static_cast<uint32_t>(code_length));
  p.bytes(reinterpret_cast<const uint8_t*>(a.event_code), code_length);
  p.u8(static_cast<uint32_t>(a.nature_of_activation.size()));
  p.bytes(a.nature_of_activation);
  p.u8(a.time_remaining);
  p.u32(a.start_time);
  p.u16(a.duration_minutes);
  p.u16(0xFFF0u | a.priority);       // reserved(12) alert_priority(4)
  p.u16(0x0000);                     // details_OOB_source_ID: none
  p.u16(0xFC00u | a.details_major);  // reserved(6) details_major_channel_number(10)
  p.u16(0xFC00u | a.details_minor);  // reserved(6) details_minor_channel_number(10)
  p.u16(0x0000);                     // audio_OOB_source_ID: none
  p.u16(static_cast<uint32_t>(a.alert_text.size()));
  p.bytes(a.alert_text);
  p.u8(1);  // location_code_count
  p.u8(a.state_code);
  p.u16(0x0C00u | a.county_code);  // county_subdivision 0, reserved(2), county_code(10)
  p.u8(2);                         // exception_count
  p.u8(0xFF);                      // in band
  p.u16(0xFC00u | a.exception_major);
  p.u16(0xFC00u | a.exception_minor);
  p.u8(0x7F);  // out of band
  p.u16(0xFFFF);
  p.u16(a.exception_oob_source);
  p.descriptors({}, 10);
  return finish(p_sectab, 0xD8, 0x0000, a.sequence_number, p);
}

}  // namespace zdsample
