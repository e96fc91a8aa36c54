// Time slice and FEC identifier descriptor (0x77, ETSI EN 300 468 6.2.45, with the fields of
// ETSI EN 301 192 for time_slice_fec_id 0): time_slicing, mpe_fec, two reserved bits and
// frame_size; max_burst_duration; max_average_rate and time_slice_fec_id; then the id selector
// bytes to the end of the descriptor.
#include <zederi9/descriptors/time_slice_fec_identifier.h>

#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

struct TimeSliceFecIdentifier {
  static constexpr uint8_t kTag = 0x77;
  using Record = sectab_time_slice_fec_identifier_dr_t;
  static constexpr size_t kFixed = 3;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= kFixed; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t slicing = in.u8();
    r.b_time_slicing = zd::bit(slicing, 7);
    r.i_mpe_fec = static_cast<uint8_t>(zd::bits(slicing, 6, 5));
    r.i_frame_size = static_cast<uint8_t>(zd::bits(slicing, 2, 0));
    r.i_max_burst_duration = in.u8();
    const uint8_t rate = in.u8();
    r.i_max_average_rate = static_cast<uint8_t>(zd::bits(rate, 7, 4));
    r.i_time_slice_fec_id = static_cast<uint8_t>(zd::bits(rate, 3, 0));
    r.i_id_selector_length = zd::mpeg::take_rest(in, r.i_id_selector);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    if (r.i_id_selector_length > sizeof r.i_id_selector) return -1;
    return static_cast<int>(kFixed) + r.i_id_selector_length;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(flag(r.b_time_slicing, 7) | uint32_t{r.i_mpe_fec} << 5 | 0x18u | r.i_frame_size);
    out.put8(r.i_max_burst_duration);
    out.put8(uint32_t{r.i_max_average_rate} << 4 | r.i_time_slice_fec_id);
    out.put_bytes(r.i_id_selector, r.i_id_selector_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_time_slice_fec_identifier_dr_t* sectab_DecodeTimeSliceFecIdentifierDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<TimeSliceFecIdentifier>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenTimeSliceFecIdentifierDr(
    sectab_time_slice_fec_identifier_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<TimeSliceFecIdentifier>(p_decoded, b_duplicate);
}

}  // extern "C"
