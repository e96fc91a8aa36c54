// Extended channel name descriptor (0xA0, ATSC A/65): the long channel name, a
// multiple_string_structure kept as raw bytes.
#include <zederi9/descriptors/extended_channel_name.h>

#include "internal/codec.h"

namespace {

struct ExtendedChannelName {
  static constexpr uint8_t kTag = 0xA0;
  using Record = sectab_extended_channel_name_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 1; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_long_channel_name_length = static_cast<uint8_t>(in.remaining());
    return in.copy(r.i_long_channel_name, in.remaining());
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_extended_channel_name_dr_t* sectab_ExtendedChannelNameDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ExtendedChannelName>(p_descriptor);
}

}  // extern "C"
