// Stream identifier descriptor (0x52, ETSI EN 300 468 6.2.39): the component tag by which
// component descriptors of the EIT and SDT refer to this elementary stream.
#include <zederi9/descriptors/stream_identifier.h>

#include "internal/codec.h"

namespace {

struct StreamIdentifier {
  static constexpr uint8_t kTag = 0x52;
  using Record = sectab_stream_identifier_dr_t;

  static bool accepts(zd::Reader payload) { return payload.size() >= 1; }
  static bool parse(zd::Reader& in, Record& r) {
    r.i_component_tag = in.u8();
    return !in.failed();
  }
  static int length(const Record&) { return 1; }
  static void write(zd::Writer& out, const Record& r) { out.put8(r.i_component_tag); }
};

}  // namespace

extern "C" {

SECTAB_API sectab_stream_identifier_dr_t* sectab_DecodeStreamIdentifierDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<StreamIdentifier>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenStreamIdentifierDr(
    sectab_stream_identifier_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<StreamIdentifier>(p_decoded, b_duplicate);
}

}  // extern "C"
