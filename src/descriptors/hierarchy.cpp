// The hierarchy descriptor (ISO/IEC 13818-1 2.6.6, tag 0x04): four bytes, each a small field
// behind reserved bits.
#include <zederi9/descriptors/hierarchy.h>

#include "descriptors/mpeg_fields.h"

namespace {

struct Hierarchy {
  static constexpr uint8_t kTag = 0x04;
  using Record = sectab_hierarchy_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 4; }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    record.i_h_type = static_cast<uint8_t>(in.u8() & 0x0F);
    record.i_h_layer_index = static_cast<uint8_t>(in.u8() & 0x3F);
    record.i_h_embedded_layer = static_cast<uint8_t>(in.u8() & 0x3F);
    record.i_h_channel = static_cast<uint8_t>(in.u8() & 0x3F);
    return !in.failed();
  }

  static int length(const Record&) noexcept { return 4; }
  // The values are ORed in unmasked: bits above a field's width land in its reserved bits,
  // which are written as ones anyway.
  static void write(zd::Writer& out, const Record& record) noexcept {
    out.put8(0xF0u | record.i_h_type);
    out.put8(0xC0u | record.i_h_layer_index);
    out.put8(0xC0u | record.i_h_embedded_layer);
    out.put8(0xC0u | record.i_h_channel);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_hierarchy_dr_t* sectab_DecodeHierarchyDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Hierarchy>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenHierarchyDr(sectab_hierarchy_dr_t* p_decoded,
                                                      bool b_duplicate) {
  return zd::generate<Hierarchy>(p_decoded, b_duplicate);
}

}  // extern "C"
