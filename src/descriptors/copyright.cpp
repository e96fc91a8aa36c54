// The copyright descriptor (ISO/IEC 13818-1 2.6.24, tag 0x0D): a copyright_identifier, then
// additional copyright bytes to the end of the descriptor.
#include <zederi9/descriptors/copyright.h>

#include "descriptors/mpeg_fields.h"

namespace {

struct Copyright : zd::mpeg::IdentifierAndBytes<sectab_copyright_dr_t,
                                                &sectab_copyright_dr_t::i_copyright_identifier> {
  static constexpr uint8_t kTag = 0x0D;
};

}  // namespace

extern "C" {

SECTAB_API sectab_copyright_dr_t* sectab_DecodeCopyrightDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Copyright>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenCopyrightDr(sectab_copyright_dr_t* p_decoded,
                                                      bool b_duplicate) {
  return zd::generate<Copyright>(p_decoded, b_duplicate);
}

}  // extern "C"
