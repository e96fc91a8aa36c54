// The registration descriptor (ISO/IEC 13818-1 2.6.8, tag 0x05): a format_identifier, then
// additional identification bytes to the end of the descriptor.
#include <zederi9/descriptors/registration.h>

#include "descriptors/mpeg_fields.h"

namespace {

struct Registration : zd::mpeg::IdentifierAndBytes<sectab_registration_dr_t,
                                                   &sectab_registration_dr_t::i_format_identifier> {
  static constexpr uint8_t kTag = 0x05;
};

}  // namespace

extern "C" {

SECTAB_API sectab_registration_dr_t* sectab_DecodeRegistrationDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Registration>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenRegistrationDr(sectab_registration_dr_t* p_decoded,
                                                         bool b_duplicate) {
  return zd::generate<Registration>(p_decoded, b_duplicate);
}

}  // extern "C"
