// Adaptation field data descriptor (0x70, ETSI EN 300 468 6.2.1): one byte of flags, the
// adaptation_field_data_identifier.
#include <zederi9/descriptors/adaptation_field_data.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_adaptation_field_data_dr_t;

struct AdaptationFieldData
    : zd::mpeg::ByteFields<Record, &Record::i_adaptation_field_data_identifier> {
  static constexpr uint8_t kTag = 0x70;
};

}  // namespace

extern "C" {

SECTAB_API sectab_adaptation_field_data_dr_t* sectab_DecodeAdaptationFieldDataDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<AdaptationFieldData>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenAdaptationFieldDataDr(
    sectab_adaptation_field_data_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<AdaptationFieldData>(p_decoded, b_duplicate);
}

}  // extern "C"
