// Service identifier descriptor (0x71, ETSI EN 300 468 6.2.37): the textual identifier of a
// service, every payload byte.
#include <zederi9/descriptors/service_identifier.h>

#include "descriptors/mpeg_fields.h"

namespace {

struct ServiceIdentifier {
  static constexpr uint8_t kTag = 0x71;
  using Record = sectab_service_identifier_dr_t;

  static bool accepts(zd::Reader) noexcept { return true; }  // 0 bytes included
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_identifier_length = zd::mpeg::take_rest(in, r.i_textual_service_identifier);
    return !in.failed();
  }
  static int length(const Record& r) noexcept { return r.i_identifier_length; }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put_bytes(r.i_textual_service_identifier, r.i_identifier_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_service_identifier_dr_t* sectab_DecodeServiceIdentifierDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ServiceIdentifier>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenServiceIdentifierDr(
    sectab_service_identifier_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<ServiceIdentifier>(p_decoded, b_duplicate);
}

}  // extern "C"
