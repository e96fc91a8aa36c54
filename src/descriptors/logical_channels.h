// The four bytes of one service's channel number that the private logical channel descriptors
// of the European receiver specifications share: service_id, visible_service_flag, five
// reserved bits (written as 1) and the 10-bit logical_channel_number.
#pragma once

#include <zederi9/descriptors/logical_channel_v2.h>

#include "descriptors/mpeg_fields.h"

namespace zd::lcn {

inline void read_channel(Reader& in, sectab_logical_channel_t& c) noexcept {
  c.i_service_id = in.u16();
  const uint16_t channel = in.u16();
  c.b_visible_service_flag = bit(channel, 15);
  c.i_logical_channel_number = static_cast<uint16_t>(channel & 0x3FF);
}

inline void write_channel(Writer& out, const sectab_logical_channel_t& c) noexcept {
  out.put16(c.i_service_id);
  out.put16(static_cast<uint16_t>(mpeg::flag(c.b_visible_service_flag, 15) | 0x7C00u |
                                  (c.i_logical_channel_number & 0x3FFu)));
}

}  // namespace zd::lcn
