// Redistribution control descriptor (0xAA, ATSC A/65 6.9.12): rc_information bytes, any number
// of them (none is the usual case: the descriptor's presence is the signal).
#include <zederi9/descriptors/redistribution_control.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_redistribution_control_dr_t;

struct RedistributionControl
    : zd::mpeg::AllBytes<Record, &Record::i_rc_information_length, &Record::i_rc_information> {
  static constexpr uint8_t kTag = 0xAA;
};

}  // namespace

extern "C" {

SECTAB_API sectab_redistribution_control_dr_t* sectab_DecodeRedistributionControlDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<RedistributionControl>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenRedistributionControlDr(
    sectab_redistribution_control_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<RedistributionControl>(p_decoded, b_duplicate);
}

}  // extern "C"
