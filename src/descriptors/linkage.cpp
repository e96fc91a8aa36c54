// Linkage descriptor (0x4A, ETSI EN 300 468): transport_stream_id, original_network_id,
// service_id, linkage_type, the fields of a mobile hand-over (0x08) or an event linkage (0x0D),
// then private data.
#include <zederi9/descriptors/linkage.h>

#include "internal/codec.h"

namespace {

constexpr uint8_t kHandOver = 0x08, kEvent = 0x0D;

// The fixed part before the private data, from linkage_type and, for a mobile hand-over, byte 7
// (hand-over_type in bits 7..4, origin_type in bit 0).
struct Layout {
  bool network_id = false, initial_service_id = false;
  int fixed = 7;
};
constexpr Layout layout(uint8_t type, uint32_t byte7) noexcept {
  Layout l;
  if (type == kEvent) l.fixed = 10;
  if (type != kHandOver) return l;
  l.network_id = (byte7 >> 4) >= 1 && (byte7 >> 4) <= 3;
  l.initial_service_id = (byte7 & 1) == 0;
  l.fixed = 8 + (l.network_id ? 2 : 0) + (l.initial_service_id ? 2 : 0);
  return l;
}
// Byte 7 as the generator writes it, three reserved ones included; 0 for other types.
constexpr uint8_t byte7_of(const sectab_linkage_dr_t& r) noexcept {
  if (r.i_linkage_type != kHandOver) return 0;
  return static_cast<uint8_t>((r.i_handover_type & 0x0Fu) << 4 | 0x0Eu | (r.i_origin_type & 1u));
}

struct Linkage {
  static constexpr uint8_t kTag = 0x4A;
  using Record = sectab_linkage_dr_t;

  // The length is tested before linkage_type is read, and for a mobile hand-over before byte 7.
  // A descriptor longer than 255 minus its fixed part is refused, except for a mobile hand-over
  // that carries no network_id.
  static bool accepts(zd::Reader payload) noexcept {
    if (!payload.has(7)) return false;
    const uint8_t type = payload.peek(6);
    if (type == kHandOver && !payload.has(8)) return false;
    const Layout l = layout(type, type == kHandOver ? payload.peek(7) : 0);
    const int n = static_cast<int>(payload.size());
    return n >= l.fixed && (n <= 255 - l.fixed || (type == kHandOver && !l.network_id));
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_transport_stream_id = in.u16();
    r.i_original_network_id = in.u16();
    r.i_service_id = in.u16();
    r.i_linkage_type = in.u8();
    const uint8_t byte7 = r.i_linkage_type == kHandOver ? in.u8() : 0;
    r.i_handover_type = static_cast<uint8_t>(byte7 >> 4);
    r.i_origin_type = byte7 & 1;
    const Layout l = layout(r.i_linkage_type, byte7);
    if (l.network_id) r.i_network_id = in.u16();
    if (l.initial_service_id) r.i_initial_service_id = in.u16();
    if (r.i_linkage_type == kEvent) {
      r.i_target_event_id = in.u16();
      const uint8_t flags = in.u8();
      r.b_target_listed = zd::bit(flags, 7);
      r.b_event_simulcast = zd::bit(flags, 6);
    }
    r.i_private_data_length = static_cast<uint8_t>(in.remaining() < 248 ? in.remaining() : 248);
    in.copy(r.i_private_data, r.i_private_data_length);
    return !in.failed();
  }
  // Above 255 refuses: the private data is never cut.
  static int length(const Record& r) noexcept {
    return layout(r.i_linkage_type, byte7_of(r)).fixed + r.i_private_data_length;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put16(r.i_transport_stream_id);
    out.put16(r.i_original_network_id);
    out.put16(r.i_service_id);
    out.put8(r.i_linkage_type);
    const Layout l = layout(r.i_linkage_type, byte7_of(r));
    if (r.i_linkage_type == kHandOver) out.put8(byte7_of(r));
    if (l.network_id) out.put16(r.i_network_id);
    if (l.initial_service_id) out.put16(r.i_initial_service_id);
    if (r.i_linkage_type == kEvent) {
      out.put16(r.i_target_event_id);
      out.put8((r.b_target_listed ? 0x80u : 0u) | (r.b_event_simulcast ? 0x40u : 0u) | 0x3Fu);
    }
    out.put_bytes(r.i_private_data, r.i_private_data_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_linkage_dr_t* sectab_DecodeLinkageDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Linkage>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenLinkageDr(sectab_linkage_dr_t* p_decoded,
                                                    bool b_duplicate) {
  return zd::generate<Linkage>(p_decoded, b_duplicate);
}

}  // extern "C"
