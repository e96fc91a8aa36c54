// Application name descriptor (0x01 of the AIT, ETSI TS 102 809): a loop of an ISO 639
// language code, application_name_length and the name's bytes, the layout of the multilingual
// network name descriptor of ETSI EN 300 468, whose body it shares (multilingual_entries.h).
#include <zederi9/descriptors/application_name.h>

#include "descriptors/multilingual_entries.h"

namespace {

using ApplicationName =
    zd::MultilingualNames<sectab_application_name_dr_t, 0x01, false, zd::kNameRuns>;

}  // namespace

extern "C" {

SECTAB_API sectab_application_name_dr_t* sectab_DecodeApplicationNameDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ApplicationName>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenApplicationNameDr(sectab_application_name_dr_t* p_decoded,
                                                            bool b_duplicate) {
  return zd::generate<ApplicationName>(p_decoded, b_duplicate);
}

}  // extern "C"
