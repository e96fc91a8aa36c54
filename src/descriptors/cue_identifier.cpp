// Cue identifier descriptor (0x8A, SCTE 35): the kind of splice commands a PID carries.
#include <zederi9/descriptors/cue_identifier.h>

#include "internal/codec.h"

namespace {

// Carries a single byte between descriptor and record, the same way in both directions. The
// payload must be exactly one byte long, so an empty or longer one is turned down before parse
// reads it.
struct CueIdentifier {
  static constexpr uint8_t kTag = 0x8A;
  using Record = sectab_cuei_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 1; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    // Kept as it comes: no value is refused or mapped, so write gives back the same byte.
    r.i_cue_stream_type = in.u8();
    return !in.failed();
  }
  static int length(const Record&) noexcept { return 1; }
  static void write(zd::Writer& out, const Record& r) noexcept { out.put8(r.i_cue_stream_type); }
};

}  // namespace

extern "C" {

SECTAB_API sectab_cuei_dr_t* sectab_DecodeCUEIDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<CueIdentifier>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenCUEIDr(sectab_cuei_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<CueIdentifier>(p_decoded, b_duplicate);
}

}  // extern "C"
