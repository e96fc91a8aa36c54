// Scrambling descriptor (0x65, ETSI EN 300 468 6.2.36): one byte, the scrambling mode.
#include <zederi9/descriptors/scrambling.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_scrambling_dr_t;

// Binds tag 0x65 and the single field i_scrambling_mode to the shared ByteFields base. The struct
// adds no layout code of its own; both entry points below pass it as the codec to the common
// decode and generate templates.
struct Scrambling : zd::mpeg::ByteFields<Record, &Record::i_scrambling_mode> {
  static constexpr uint8_t kTag = 0x65;
};

}  // namespace

extern "C" {

SECTAB_API sectab_scrambling_dr_t* sectab_DecodeScramblingDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Scrambling>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenScramblingDr(sectab_scrambling_dr_t* p_decoded,
                                                       bool b_duplicate) {
  return zd::generate<Scrambling>(p_decoded, b_duplicate);
}

}  // extern "C"
