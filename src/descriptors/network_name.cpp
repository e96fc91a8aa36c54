// Network name descriptor (0x40, ETSI EN 300 468): the whole payload is the name, raw text.
#include <zederi9/descriptors/network_name.h>

#include "internal/codec.h"

namespace {

using NetworkName =
    zd::PayloadBytesCodec<sectab_network_name_dr_t, 0x40, &sectab_network_name_dr_t::i_name_length,
                          &sectab_network_name_dr_t::i_name_byte>;

}  // namespace

extern "C" {

SECTAB_API sectab_network_name_dr_t* sectab_DecodeNetworkNameDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<NetworkName>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenNetworkNameDr(sectab_network_name_dr_t* p_decoded,
                                                        bool b_duplicate) {
  return zd::generate<NetworkName>(p_decoded, b_duplicate);
}

}  // extern "C"
