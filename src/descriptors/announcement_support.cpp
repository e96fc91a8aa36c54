// Announcement support descriptor (0x6E, ETSI EN 300 468 6.2.3): the announcement support
// indicator, then one byte per supported announcement (type, a reserved bit, reference type),
// followed by the service and component that carry it for reference types 1 to 3.
#include <zederi9/descriptors/announcement_support.h>

#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::capacity;

struct AnnouncementSupport {
  static constexpr uint8_t kTag = 0x6E;
  using Record = sectab_announcement_support_dr_t;
  using Announcement = sectab_announcement_t;

  // Reference types 1 to 3 name where the announcement is: seven bytes of ids.
  static bool has_ids(uint8_t reference_type) noexcept {
    return reference_type >= 1 && reference_type <= 3;
  }

  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 2; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_announcement_support_indicator = in.u16();
    while (!in.failed() && !in.empty()) {
      if (r.i_announcements_number >= capacity(r.p_announcements)) return false;
      Announcement& a = r.p_announcements[r.i_announcements_number++];
      const uint8_t kind = in.u8();
      a.i_announcement_type = static_cast<uint8_t>(zd::bits(kind, 7, 4));
      a.i_reference_type = static_cast<uint8_t>(zd::bits(kind, 2, 0));
      if (!has_ids(a.i_reference_type)) continue;
      a.i_original_network_id = in.u16();
      a.i_transport_stream_id = in.u16();
      a.i_service_id = in.u16();
      a.i_component_tag = in.u8();
    }
    return !in.failed();
  }

  static int length(const Record& r) noexcept {
    if (r.i_announcements_number > capacity(r.p_announcements)) return -1;
    int n = 2;
    for (uint8_t i = 0; i < r.i_announcements_number; ++i)
      n += has_ids(r.p_announcements[i].i_reference_type) ? 8 : 1;
    return n;  // above 255 is refused
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put16(r.i_announcement_support_indicator);
    for (uint8_t i = 0; i < r.i_announcements_number; ++i) {
      const Announcement& a = r.p_announcements[i];
      out.put8(uint32_t{a.i_announcement_type} << 4 | 0x08u | a.i_reference_type);
      if (!has_ids(a.i_reference_type)) continue;
      out.put16(a.i_original_network_id);
      out.put16(a.i_transport_stream_id);
      out.put16(a.i_service_id);
      out.put8(a.i_component_tag);
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_announcement_support_dr_t* sectab_DecodeAnnouncementSupportDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<AnnouncementSupport>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenAnnouncementSupportDr(
    sectab_announcement_support_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<AnnouncementSupport>(p_decoded, b_duplicate);
}

}  // extern "C"
