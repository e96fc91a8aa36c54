// ATSC private information descriptor (0xAD, ATSC A/53 part 3 and A/65 6.9.13): a
// format_identifier, then private data bytes to the end of the descriptor.
#include <zederi9/descriptors/atsc_private_information.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_atsc_private_information_dr_t;

struct AtscPrivateInformation
    : zd::mpeg::IdentifierAndBytes<Record, &Record::i_format_identifier,
                                   &Record::i_private_data_length, &Record::i_private_data> {
  static constexpr uint8_t kTag = 0xAD;
};

}  // namespace

extern "C" {

SECTAB_API sectab_atsc_private_information_dr_t* sectab_DecodeAtscPrivateInformationDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<AtscPrivateInformation>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenAtscPrivateInformationDr(
    sectab_atsc_private_information_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<AtscPrivateInformation>(p_decoded, b_duplicate);
}

}  // extern "C"
