// Service identifier descriptor (0x71, ETSI EN 300 468 6.2.37): the textual identifier of a
// service, every payload byte.
#include <zederi9/descriptors/service_identifier.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_service_identifier_dr_t;

struct ServiceIdentifier : zd::mpeg::AllBytes<Record, &Record::i_identifier_length,
                                              &Record::i_textual_service_identifier> {
  static constexpr uint8_t kTag = 0x71;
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
