// CA identifier descriptor (0x53, ETSI EN 300 468 6.2.5): the CA_system_ids that scramble a
// bouquet, service or event.
#include <zederi9/descriptors/ca_identifier.h>

#include <algorithm>

#include "internal/codec.h"

namespace {

struct CAIdentifier {
  static constexpr uint8_t kTag = 0x53;
  using Record = sectab_ca_identifier_dr_t;
  static constexpr uint8_t kCapacity = 127;  // what 255 bytes hold

  static bool accepts(zd::Reader payload) { return payload.size() >= 1; }
  static bool parse(zd::Reader& in, Record& r) {
    r.i_number = static_cast<uint8_t>(in.size() / 2);  // an odd last byte is ignored
    for (uint8_t i = 0; i < r.i_number; ++i) r.p_system[i].i_ca_system_id = in.u16();
    return !in.failed();
  }

  static void clamp(Record& r) { r.i_number = std::min(r.i_number, kCapacity); }
  static int length(const Record& r) { return 2 * r.i_number; }
  static void write(zd::Writer& out, const Record& r) {
    for (uint8_t i = 0; i < r.i_number; ++i) out.put16(r.p_system[i].i_ca_system_id);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_ca_identifier_dr_t* sectab_DecodeCAIdentifierDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<CAIdentifier>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenCAIdentifierDr(sectab_ca_identifier_dr_t* p_decoded,
                                                         bool b_duplicate) {
  return zd::generate<CAIdentifier>(p_decoded, b_duplicate);
}

}  // extern "C"
