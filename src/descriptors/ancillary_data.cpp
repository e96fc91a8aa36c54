// Ancillary data descriptor (0x6B, ETSI EN 300 468 6.2.2): one byte of flags, the
// ancillary_data_identifier.
#include <zederi9/descriptors/ancillary_data.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_ancillary_data_dr_t;

struct AncillaryData : zd::mpeg::ByteFields<Record, &Record::i_ancillary_data_identifier> {
  static constexpr uint8_t kTag = 0x6B;
};

}  // namespace

extern "C" {

SECTAB_API sectab_ancillary_data_dr_t* sectab_DecodeAncillaryDataDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<AncillaryData>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenAncillaryDataDr(sectab_ancillary_data_dr_t* p_decoded,
                                                          bool b_duplicate) {
  return zd::generate<AncillaryData>(p_decoded, b_duplicate);
}

}  // extern "C"
