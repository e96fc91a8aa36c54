// HD simulcast logical channel descriptor (0x88 under the private data specifier of
// EICTA/EACEM): (service_id, visible_service_flag, logical_channel_number) in four bytes each,
// as the logical channel number descriptor.
#include <zederi9/descriptors/hd_simulcast_logical_channel.h>

#include <iterator>

#include "descriptors/logical_channels.h"

namespace {

struct HdSimulcastLogicalChannel {
  static constexpr uint8_t kTag = 0x88;
  using Record = sectab_hd_simulcast_lcn_dr_t;
  static constexpr size_t kMaxChannels = std::size(Record{}.p_channels);

  static bool accepts(zd::Reader payload) noexcept { return payload.size() % 4 == 0; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    while (in.has(4) && r.i_channels_number < kMaxChannels)
      zd::lcn::read_channel(in, r.p_channels[r.i_channels_number++]);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    return r.i_channels_number > kMaxChannels ? -1 : 4 * r.i_channels_number;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    for (int i = 0; i < r.i_channels_number; ++i) zd::lcn::write_channel(out, r.p_channels[i]);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_hd_simulcast_lcn_dr_t* sectab_DecodeHdSimulcastLcnDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<HdSimulcastLogicalChannel>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenHdSimulcastLcnDr(sectab_hd_simulcast_lcn_dr_t* p_decoded,
                                                           bool b_duplicate) {
  return zd::generate<HdSimulcastLogicalChannel>(p_decoded, b_duplicate);
}

}  // extern "C"
