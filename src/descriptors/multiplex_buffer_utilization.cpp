// The multiplex buffer utilization descriptor (tag 0x0C). This library reads and writes it as
// exactly three bytes: a valid flag with a 15-bit delay variation, then a 3-bit strategy
// followed by five reserved bits. Any other length is refused.
#include <zederi9/descriptors/multiplex_buffer_utilization.h>

#include "descriptors/mpeg_fields.h"

namespace {

struct MultiplexBufferUtilization {
  static constexpr uint8_t kTag = 0x0C;
  using Record = sectab_mx_buff_utilization_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 3; }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    const uint16_t first = in.u16();
    record.b_mdv_valid = zd::bit(first, 15);
    record.i_mx_delay_variation = static_cast<uint16_t>(zd::bits(first, 14, 0));
    record.i_mx_strategy = static_cast<uint8_t>(in.u8() >> 5);  // bits 4..0 reserved
    return !in.failed();
  }

  static int length(const Record&) noexcept { return 3; }
  static void write(zd::Writer& out, const Record& record) noexcept {
    out.put16(zd::mpeg::flag(record.b_mdv_valid, 15) | (record.i_mx_delay_variation & 0x7FFFu));
    out.put8(uint32_t{record.i_mx_strategy} << 5 | 0x1Fu);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_mx_buff_utilization_dr_t* sectab_DecodeMxBuffUtilizationDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<MultiplexBufferUtilization>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenMxBuffUtilizationDr(
    sectab_mx_buff_utilization_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<MultiplexBufferUtilization>(p_decoded, b_duplicate);
}

}  // extern "C"
