// Data broadcast id descriptor (0x66, ETSI EN 300 468): the data_broadcast_id of a data
// component and its selector bytes. The decoded record carries the selector right behind itself
// in its own allocation, so the descriptor's single release frees both.
#include <zederi9/descriptors/data_broadcast_id.h>

#include "internal/codec.h"

namespace {

struct DataBroadcastId {
  static constexpr uint8_t kTag = 0x66;
  using Record = sectab_data_broadcast_id_dr_t;
  static constexpr size_t kFixed = 2;  // data_broadcast_id

  // At least one selector byte must follow the id.
  static bool accepts(zd::Reader payload) noexcept { return payload.size() > kFixed; }
  static size_t allocation_size(zd::Reader payload) noexcept {
    return sizeof(Record) + (payload.size() - kFixed);
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_data_broadcast_id = in.u16();
    r.i_id_selector_len = static_cast<uint8_t>(in.remaining());
    r.p_id_selector = zd::bytes_behind(r);
    return in.copy(r.p_id_selector, in.remaining());
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_data_broadcast_id_dr_t* sectab_DecodeDataBroadcastIdDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<DataBroadcastId>(p_descriptor);
}

}  // extern "C"
