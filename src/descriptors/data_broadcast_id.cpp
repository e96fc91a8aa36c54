// Data broadcast id descriptor (0x66, ETSI EN 300 468): the data_broadcast_id of a data
// component and its selector bytes, of which there may be none (common for HbbTV and object
// carousels). The decoded record carries the selector right behind itself in its own allocation,
// so the descriptor's single release frees both.
#include <zederi9/descriptors/data_broadcast_id.h>

#include "internal/codec.h"

namespace {

struct DataBroadcastId : zd::RunBehind<&sectab_data_broadcast_id_dr_t::p_id_selector,
                                       &sectab_data_broadcast_id_dr_t::i_id_selector_len> {
  static constexpr uint8_t kTag = 0x66;
  using Record = sectab_data_broadcast_id_dr_t;
  static constexpr size_t kFixed = 2;  // data_broadcast_id

  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= kFixed; }
  static size_t allocation_size(zd::Reader payload) noexcept {
    return sizeof(Record) + (payload.size() - kFixed);
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_data_broadcast_id = in.u16();
    r.i_id_selector_len = static_cast<uint8_t>(in.remaining());
    r.p_id_selector = zd::bytes_behind(r);  // also when there are none
    return in.copy(r.p_id_selector, in.remaining());
  }

  static int length(const Record& r) noexcept {
    if (r.p_id_selector == nullptr && r.i_id_selector_len != 0) return -1;
    return static_cast<int>(kFixed) + r.i_id_selector_len;  // above 255 is refused
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put16(r.i_data_broadcast_id);
    out.put_bytes(r.p_id_selector, r.i_id_selector_len);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_data_broadcast_id_dr_t* sectab_DecodeDataBroadcastIdDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<DataBroadcastId>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenDataBroadcastIdDr(
    sectab_data_broadcast_id_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<DataBroadcastId>(p_decoded, b_duplicate);
}

}  // extern "C"
