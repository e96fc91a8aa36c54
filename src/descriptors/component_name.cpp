// Component name descriptor (0xA3, ATSC A/65 6.9.7): component_name_string, a
// multiple_string_structure kept as raw bytes, as the other ATSC texts are.
#include <zederi9/descriptors/component_name.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_component_name_dr_t;

struct ComponentName : zd::mpeg::AllBytes<Record, &Record::i_component_name_string_length,
                                          &Record::i_component_name_string> {
  static constexpr uint8_t kTag = 0xA3;
  // The structure starts with number_strings: never empty, read or written.
  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 1; }
  static int length(const Record& r) noexcept {
    return r.i_component_name_string_length == 0 ? -1 : r.i_component_name_string_length;
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_component_name_dr_t* sectab_DecodeComponentNameDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ComponentName>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenComponentNameDr(sectab_component_name_dr_t* p_decoded,
                                                          bool b_duplicate) {
  return zd::generate<ComponentName>(p_decoded, b_duplicate);
}

}  // extern "C"
