// Association tag descriptor (0x14, DVB data broadcasting): association_tag, use, a selector of
// declared length and private bytes; the record carries both byte runs right behind itself,
// selector first.
#include <zederi9/descriptors/association_tag.h>

#include "internal/codec.h"

namespace {

struct AssociationTag {
  static constexpr uint8_t kTag = 0x14;
  using Record = sectab_association_tag_dr_t;

  // The selector must be present and fit, and at least one private byte must follow it.
  static bool accepts(zd::Reader payload) noexcept {
    if (payload.size() < 5) return false;
    const size_t selector_length = payload.peek(4);
    return selector_length != 0 && 5 + selector_length < payload.size();
  }
  static size_t allocation_size(zd::Reader payload) noexcept {
    return sizeof(Record) + payload.size() - 5;
  }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    record.i_association_tag = in.u16();
    record.i_use = in.u16();
    record.i_selector_len = in.u8();
    record.p_selector = reinterpret_cast<uint8_t*>(&record + 1);
    in.copy(record.p_selector, record.i_selector_len);
    record.i_private_data_len = static_cast<uint8_t>(in.remaining());
    record.p_private_data = record.p_selector + record.i_selector_len;
    in.copy(record.p_private_data, in.remaining());
    return !in.failed();
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_association_tag_dr_t* sectab_DecodeAssociationTagDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<AssociationTag>(p_descriptor);
}

}  // extern "C"
