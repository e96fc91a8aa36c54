// Bouquet name descriptor (0x47, ETSI EN 300 468): the whole payload is the name, raw text.
#include <zederi9/descriptors/bouquet_name.h>

#include "internal/codec.h"

namespace {

using BouquetName =
    zd::PayloadBytesCodec<sectab_bouquet_name_dr_t, 0x47, &sectab_bouquet_name_dr_t::i_name_length,
                          &sectab_bouquet_name_dr_t::i_char>;

}  // namespace

extern "C" {

SECTAB_API sectab_bouquet_name_dr_t* sectab_DecodeBouquetNameDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<BouquetName>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenBouquetNameDr(sectab_bouquet_name_dr_t* p_decoded,
                                                        bool b_duplicate) {
  return zd::generate<BouquetName>(p_decoded, b_duplicate);
}

}  // extern "C"
