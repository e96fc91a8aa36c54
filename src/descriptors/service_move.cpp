// Service move descriptor (0x60, ETSI EN 300 468 6.2.34): the original network, transport stream
// and service ids the service will have after it moves.
#include <zederi9/descriptors/service_move.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_service_move_dr_t;

struct ServiceMove
    : zd::mpeg::WordFields<Record, &Record::i_new_original_network_id,
                           &Record::i_new_transport_stream_id, &Record::i_new_service_id> {
  static constexpr uint8_t kTag = 0x60;
};

}  // namespace

extern "C" {

SECTAB_API sectab_service_move_dr_t* sectab_DecodeServiceMoveDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<ServiceMove>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenServiceMoveDr(sectab_service_move_dr_t* p_decoded,
                                                        bool b_duplicate) {
  return zd::generate<ServiceMove>(p_decoded, b_duplicate);
}

}  // extern "C"
