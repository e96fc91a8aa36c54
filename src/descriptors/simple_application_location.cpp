// Simple application location descriptor (0x15 of the AIT, ETSI TS 102 809 5.3.7): the
// application's initial path, every payload byte.
#include <zederi9/descriptors/simple_application_location.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_simple_application_location_dr_t;

struct SimpleApplicationLocation
    : zd::mpeg::AllBytes<Record, &Record::i_path_length, &Record::i_initial_path> {
  static constexpr uint8_t kTag = 0x15;
};

}  // namespace

extern "C" {

SECTAB_API sectab_simple_application_location_dr_t* sectab_DecodeSimpleApplicationLocationDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<SimpleApplicationLocation>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenSimpleApplicationLocationDr(
    sectab_simple_application_location_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<SimpleApplicationLocation>(p_decoded, b_duplicate);
}

}  // extern "C"
