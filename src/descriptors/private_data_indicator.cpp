// The private data indicator descriptor (ISO/IEC 13818-1 2.6.28, tag 0x0F): one 32-bit value
// whose meaning is private to whoever registered it.
#include <zederi9/descriptors/private_data_indicator.h>

#include "descriptors/mpeg_fields.h"

namespace {

struct PrivateDataIndicator {
  static constexpr uint8_t kTag = 0x0F;
  using Record = sectab_private_data_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 4; }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    record.i_private_data = in.u32();
    return !in.failed();
  }

  static int length(const Record&) noexcept { return 4; }
  static void write(zd::Writer& out, const Record& record) noexcept {
    out.put32(record.i_private_data);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_private_data_dr_t* sectab_DecodePrivateDataDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<PrivateDataIndicator>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenPrivateDataDr(sectab_private_data_dr_t* p_decoded,
                                                        bool b_duplicate) {
  return zd::generate<PrivateDataIndicator>(p_decoded, b_duplicate);
}

}  // extern "C"
