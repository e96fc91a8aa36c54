// Stuffing descriptor (0x42, ETSI EN 300 468): the whole payload is stuffing bytes, kept as is.
#include <zederi9/descriptors/stuffing.h>

#include "internal/codec.h"

namespace {

using Stuffing =
    zd::PayloadBytesCodec<sectab_stuffing_dr_t, 0x42, &sectab_stuffing_dr_t::i_stuffing_length,
                          &sectab_stuffing_dr_t::i_stuffing_byte>;

}  // namespace

extern "C" {

SECTAB_API sectab_stuffing_dr_t* sectab_DecodeStuffingDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Stuffing>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenStuffingDr(sectab_stuffing_dr_t* p_decoded,
                                                     bool b_duplicate) {
  return zd::generate<Stuffing>(p_decoded, b_duplicate);
}

}  // extern "C"
