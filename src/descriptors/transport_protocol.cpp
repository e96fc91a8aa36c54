// Transport protocol descriptor (0x02 of the AIT, ETSI TS 102 809): protocol_id,
// transport_protocol_label, then selector bytes to the end, whose layout the protocol gives:
//   0x0001 object carousel: remote_connection and seven reserved bits, original_network_id,
//          transport_stream_id and service_id when remote, component_tag;
//   0x0002 IP through multiprotocol encapsulation: remote_connection and the service as the
//          carousel's, alignment_indicator and seven reserved bits, then URLs (URL_length and
//          its bytes) to the end;
//   0x0003 HTTP: URL_base_length and its bytes, URL_extension_count, then each extension's
//          length and bytes, filling the selector.
// Any other protocol's selector bytes are kept as they are.
#include <zederi9/descriptors/transport_protocol.h>

#include <iterator>

#include "descriptors/byte_runs.h"
#include "descriptors/mpeg_fields.h"
#include "internal/codec.h"

namespace {

using zd::mpeg::flag;
using Record = sectab_transport_protocol_dr_t;

constexpr size_t kHeader = 3;   // protocol_id, transport_protocol_label
constexpr size_t kService = 6;  // original_network_id, transport_stream_id, service_id
constexpr size_t kUrlBytes = sizeof(Record{}.i_url_bytes);
constexpr size_t kMaxSelector = sizeof(Record{}.i_selector);

struct TransportProtocol {
  static constexpr uint8_t kTag = 0x02;
  using Record = ::Record;

  static bool accepts(zd::Reader payload) noexcept { return payload.has(kHeader); }
  // The selector as its protocol's layout reads it, to the last byte, or refused; any selector
  // of another protocol.
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_protocol_id = in.u16();
    r.i_transport_protocol_label = in.u8();
    switch (r.i_protocol_id) {
      case SECTAB_TRANSPORT_PROTOCOL_OBJECT_CAROUSEL:
        read_service(in, r);
        r.i_component_tag = in.u8();
        break;
      case SECTAB_TRANSPORT_PROTOCOL_IP_MPE:
        read_service(in, r);
        r.b_alignment_indicator = zd::bit(in.u8(), 7);
        if (!read_urls(in, r, in.remaining())) return false;
        break;
      case SECTAB_TRANSPORT_PROTOCOL_HTTP:
        r.i_url_base_length = in.u8();
        if (in.failed() || r.i_url_base_length > kUrlBytes ||
            !in.copy(r.i_url_bytes, r.i_url_base_length))
          return false;
        if (!read_urls(in, r, in.u8())) return false;
        break;
      default:
        r.i_selector_length = zd::mpeg::take_rest(in, r.i_selector);
        break;
    }
    return !in.failed() && in.empty();
  }
  static void read_service(zd::Reader& in, Record& r) noexcept {
    r.b_remote_connection = zd::bit(in.u8(), 7);
    if (!r.b_remote_connection) return;
    r.i_original_network_id = in.u16();
    r.i_transport_stream_id = in.u16();
    r.i_service_id = in.u16();
  }
  // The URLs to the end (IP), or as many as the count says (HTTP, behind its URL base).
  static bool read_urls(zd::Reader& in, Record& r, size_t count) noexcept {
    return zd::read_runs(in, count, r.i_urls_number, r.p_urls, r.i_url_bytes,
                         r.i_url_base_length) &&
           (r.i_protocol_id != SECTAB_TRANSPORT_PROTOCOL_HTTP || r.i_urls_number == count);
  }

  static int length(const Record& r) noexcept {
    const int service = r.b_remote_connection ? 1 + static_cast<int>(kService) : 1;
    const int urls = zd::runs_size(r.i_urls_number, r.p_urls, r.i_url_bytes);
    switch (r.i_protocol_id) {
      case SECTAB_TRANSPORT_PROTOCOL_OBJECT_CAROUSEL:
        return static_cast<int>(kHeader) + service + 1;
      case SECTAB_TRANSPORT_PROTOCOL_IP_MPE:
        return urls < 0 ? -1 : static_cast<int>(kHeader) + service + 1 + urls;
      case SECTAB_TRANSPORT_PROTOCOL_HTTP:
        if (urls < 0 || r.i_url_base_length > kUrlBytes) return -1;
        return static_cast<int>(kHeader) + 1 + r.i_url_base_length + 1 + urls;
      default:
        if (r.i_selector_length > kMaxSelector) return -1;
        return static_cast<int>(kHeader) + r.i_selector_length;
    }
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put16(r.i_protocol_id);
    out.put8(r.i_transport_protocol_label);
    switch (r.i_protocol_id) {
      case SECTAB_TRANSPORT_PROTOCOL_OBJECT_CAROUSEL:
        write_service(out, r);
        out.put8(r.i_component_tag);
        break;
      case SECTAB_TRANSPORT_PROTOCOL_IP_MPE:
        write_service(out, r);
        out.put8(flag(r.b_alignment_indicator, 7) | 0x7Fu);
        zd::write_runs(out, r.i_urls_number, r.p_urls, r.i_url_bytes);
        break;
      case SECTAB_TRANSPORT_PROTOCOL_HTTP:
        out.put8(r.i_url_base_length);
        out.put_bytes(r.i_url_bytes, r.i_url_base_length);
        out.put8(r.i_urls_number);
        zd::write_runs(out, r.i_urls_number, r.p_urls, r.i_url_bytes);
        break;
      default:
        out.put_bytes(r.i_selector, r.i_selector_length);
        break;
    }
  }
  static void write_service(zd::Writer& out, const Record& r) noexcept {
    out.put8(flag(r.b_remote_connection, 7) | 0x7Fu);
    if (!r.b_remote_connection) return;
    out.put16(r.i_original_network_id);
    out.put16(r.i_transport_stream_id);
    out.put16(r.i_service_id);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_transport_protocol_dr_t* sectab_DecodeTransportProtocolDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<TransportProtocol>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenTransportProtocolDr(
    sectab_transport_protocol_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<TransportProtocol>(p_decoded, b_duplicate);
}

}  // extern "C"
