// S2 satellite delivery system descriptor (0x79, ETSI EN 300 468 6.2.13.3): a flag byte, then
// the scrambling sequence index, the input stream identifier and the timeslice number that its
// flags announce.
#include <zederi9/descriptors/s2_satellite_delivery.h>

#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

struct S2SatelliteDelivery {
  static constexpr uint8_t kTag = 0x79;
  using Record = sectab_s2_satellite_delivery_system_dr_t;

  // The length the flags announce, timeslice_number included.
  static constexpr size_t layout_length(bool scrambling, bool input_stream, bool timeslice) {
    return 1 + (scrambling ? 3u : 0u) + (input_stream ? 1u : 0u) + (timeslice ? 1u : 0u);
  }
  static size_t layout_length(uint8_t flags) noexcept {
    return layout_length(zd::bit(flags, 7), zd::bit(flags, 6), !zd::bit(flags, 4));
  }
  // The full length, or one byte less when the flags announce a timeslice_number the descriptor
  // (written to an earlier edition) does not carry.
  static bool accepts(zd::Reader payload) noexcept {
    if (!payload.has(1)) return false;
    const uint8_t flags = payload.peek();
    const size_t n = layout_length(flags);
    return payload.size() == n || (!zd::bit(flags, 4) && payload.size() == n - 1);
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t flags = in.u8();
    r.b_scrambling_sequence_selector = zd::bit(flags, 7);
    r.b_multiple_input_stream_flag = zd::bit(flags, 6);
    r.b_not_timeslice_flag = zd::bit(flags, 4);
    r.i_ts_gs_mode = static_cast<uint8_t>(zd::bits(flags, 1, 0));
    if (r.b_scrambling_sequence_selector) r.i_scrambling_sequence_index = in.u24() & 0x3FFFF;
    if (r.b_multiple_input_stream_flag) r.i_input_stream_identifier = in.u8();
    if (!r.b_not_timeslice_flag && !in.empty()) r.i_timeslice_number = in.u8();
    return !in.failed();
  }

  static int length(const Record& r) noexcept {
    return static_cast<int>(layout_length(r.b_scrambling_sequence_selector,
                                          r.b_multiple_input_stream_flag, !r.b_not_timeslice_flag));
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(flag(r.b_scrambling_sequence_selector, 7) | flag(r.b_multiple_input_stream_flag, 6) |
             flag(r.b_not_timeslice_flag, 4) | 0x0Cu | r.i_ts_gs_mode);
    if (r.b_scrambling_sequence_selector) out.put24(0xFC0000u | r.i_scrambling_sequence_index);
    if (r.b_multiple_input_stream_flag) out.put8(r.i_input_stream_identifier);
    if (!r.b_not_timeslice_flag) out.put8(r.i_timeslice_number);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_s2_satellite_delivery_system_dr_t* sectab_DecodeS2SatelliteDeliverySystemDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<S2SatelliteDelivery>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenS2SatelliteDeliverySystemDr(
    sectab_s2_satellite_delivery_system_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<S2SatelliteDelivery>(p_decoded, b_duplicate);
}

}  // extern "C"
