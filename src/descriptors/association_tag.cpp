// Association tag descriptor (0x14, ISO/IEC 13818-6 and DVB data broadcasting): association_tag,
// use, a selector of declared length (possibly 0) and private bytes (possibly none); the record
// carries both byte runs right behind itself, selector first.
#include <zederi9/descriptors/association_tag.h>

#include "internal/codec.h"

namespace {

struct AssociationTag {
  static constexpr uint8_t kTag = 0x14;
  using Record = sectab_association_tag_dr_t;
  static constexpr size_t kFixed = 5;  // association_tag, use, selector_byte_length

  // The selector must fit; what follows it is private.
  static bool accepts(zd::Reader payload) noexcept {
    return payload.size() >= kFixed && kFixed + payload.peek(4) <= payload.size();
  }
  static size_t allocation_size(zd::Reader payload) noexcept {
    return sizeof(Record) + payload.size() - kFixed;
  }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    record.i_association_tag = in.u16();
    record.i_use = in.u16();
    record.i_selector_len = in.u8();
    record.p_selector = zd::bytes_behind(record);
    in.copy(record.p_selector, record.i_selector_len);
    record.i_private_data_len = static_cast<uint8_t>(in.remaining());
    record.p_private_data = record.p_selector + record.i_selector_len;
    in.copy(record.p_private_data, in.remaining());
    return !in.failed();
  }

  static int length(const Record& r) noexcept {
    if ((r.p_selector == nullptr && r.i_selector_len != 0) ||
        (r.p_private_data == nullptr && r.i_private_data_len != 0))
      return -1;
    return static_cast<int>(kFixed) + r.i_selector_len + r.i_private_data_len;  // above 255 refused
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put16(r.i_association_tag);
    out.put16(r.i_use);
    out.put8(r.i_selector_len);
    out.put_bytes(r.p_selector, r.i_selector_len);
    out.put_bytes(r.p_private_data, r.i_private_data_len);
  }

  // A decoded record's two runs lie behind it, selector first: a copy takes both and points
  // behind itself. Runs elsewhere stay where they are.
  static bool runs_behind(const Record& r) noexcept {
    return r.p_selector == zd::bytes_behind(r) &&
           r.p_private_data == zd::bytes_behind(r) + r.i_selector_len;
  }
  static size_t duplicate_size(const Record& r) noexcept {
    return sizeof(Record) + (runs_behind(r) ? r.i_selector_len + r.i_private_data_len : 0u);
  }
  static void rebase_duplicate(Record& copy, const Record& original) noexcept {
    if (!runs_behind(original)) return;
    copy.p_selector = zd::bytes_behind(copy);
    copy.p_private_data = copy.p_selector + copy.i_selector_len;
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_association_tag_dr_t* sectab_DecodeAssociationTagDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<AssociationTag>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenAssociationTagDr(sectab_association_tag_dr_t* p_decoded,
                                                           bool b_duplicate) {
  return zd::generate<AssociationTag>(p_decoded, b_duplicate);
}

}  // extern "C"
