// Logical channel number descriptor (0x83, a private descriptor of European receiver
// specifications): (service_id, visible_service_flag, logical_channel_number) in four bytes each.
#include <zederi9/descriptors/logical_channel_number.h>

#include "internal/codec.h"

namespace {

struct LogicalChannelNumber {
  static constexpr uint8_t kTag = 0x83;
  using Record = sectab_lcn_dr_t;
  static constexpr size_t kCapacity = 64;  // a descriptor carries at most 63

  static bool accepts(zd::Reader payload) noexcept { return payload.size() % 4 == 0; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const size_t count = in.size() / 4;
    r.i_number_of_entries = static_cast<uint8_t>(count < kCapacity ? count : kCapacity);
    for (size_t i = 0; i < r.i_number_of_entries; ++i) {
      sectab_lcn_entry_t& e = r.p_entries[i];
      e.i_service_id = in.u16();
      const uint16_t channel = in.u16();  // visible(1) reserved(5) logical_channel_number(10)
      e.b_visible_service_flag = zd::bit(channel, 15);
      e.i_logical_channel_number = static_cast<uint16_t>(channel & 0x3FF);
    }
    return !in.failed();
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_lcn_dr_t* sectab_DecodeLCNDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<LogicalChannelNumber>(p_descriptor);
}

}  // extern "C"
