// DSNG descriptor (0x68, ETSI EN 300 468 6.2.14): every payload byte.
#include <zederi9/descriptors/dsng.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_dsng_dr_t;

// Handles a payload with no inner structure: the AllBytes base is given the record's length and
// byte array and supplies the codec steps, so only the tag is added here.
struct Dsng : zd::mpeg::AllBytes<Record, &Record::i_byte_length, &Record::i_byte> {
  static constexpr uint8_t kTag = 0x68;
};

}  // namespace

extern "C" {

SECTAB_API sectab_dsng_dr_t* sectab_DecodeDsngDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Dsng>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenDsngDr(sectab_dsng_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Dsng>(p_decoded, b_duplicate);
}

}  // extern "C"
