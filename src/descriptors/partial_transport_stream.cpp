// Partial transport stream descriptor (0x63, ETSI EN 300 468 6.2.34): three rates behind two
// reserved bits each, peak_rate and minimum_overall_smoothing_rate of 22 bits,
// maximum_overall_smoothing_buffer of 14 bits, in exactly eight bytes.
#include <zederi9/descriptors/partial_transport_stream.h>

#include "internal/codec.h"

namespace {

struct PartialTransportStream {
  static constexpr uint8_t kTag = 0x63;
  using Record = sectab_partial_transport_stream_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 8; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_peak_rate = zd::bits(in.u24(), 21, 0);
    r.i_minimum_overall_smoothing_rate = zd::bits(in.u24(), 21, 0);
    r.i_maximum_overall_smoothing_buffer = static_cast<uint16_t>(zd::bits(in.u16(), 13, 0));
    return !in.failed();
  }
  static int length(const Record&) noexcept { return 8; }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put24(0xC00000u | r.i_peak_rate);
    out.put24(0xC00000u | r.i_minimum_overall_smoothing_rate);
    out.put16(0xC000u | r.i_maximum_overall_smoothing_buffer);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_partial_transport_stream_dr_t* sectab_DecodePartialTransportStreamDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<PartialTransportStream>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenPartialTransportStreamDr(
    sectab_partial_transport_stream_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<PartialTransportStream>(p_decoded, b_duplicate);
}

}  // extern "C"
