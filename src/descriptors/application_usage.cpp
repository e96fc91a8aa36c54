// Application usage descriptor (0x16 of the AIT, ETSI TS 102 809): one byte, usage_type.
#include <zederi9/descriptors/application_usage.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_application_usage_dr_t;

struct ApplicationUsage : zd::mpeg::ByteFields<Record, &Record::i_usage_type> {
  static constexpr uint8_t kTag = 0x16;
};

}  // namespace

extern "C" {

SECTAB_API sectab_application_usage_dr_t* sectab_DecodeApplicationUsageDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ApplicationUsage>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenApplicationUsageDr(
    sectab_application_usage_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<ApplicationUsage>(p_decoded, b_duplicate);
}

}  // extern "C"
