// Service relocated descriptor (0x7F extension 0x0B, ETSI EN 300 468 6.4.9): the original
// network, transport stream and service ids the service had before.
#include <zederi9/descriptors/service_relocated.h>

#include "descriptors/extension_tags.h"
#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_service_relocated_dr_t;

struct ServiceRelocated
    : zd::mpeg::WordFields<Record, &Record::i_old_original_network_id,
                           &Record::i_old_transport_stream_id, &Record::i_old_service_id> {
  static constexpr uint8_t kExtensionTag = zd::extension::kServiceRelocated;
};

using Codec = zd::extension::Codec<ServiceRelocated>;

}  // namespace

extern "C" {

SECTAB_API sectab_service_relocated_dr_t* sectab_DecodeServiceRelocatedDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenServiceRelocatedDr(
    sectab_service_relocated_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
