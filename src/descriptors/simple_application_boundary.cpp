// Simple application boundary descriptor (0x17 of the AIT, ETSI TS 102 809):
// boundary_extension_count, then each extension's length and bytes, to the end of the payload.
#include <zederi9/descriptors/simple_application_boundary.h>

#include "descriptors/byte_runs.h"
#include "internal/codec.h"

namespace {

struct SimpleApplicationBoundary {
  static constexpr uint8_t kTag = 0x17;
  using Record = sectab_simple_application_boundary_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.has(1); }
  // Exactly the counted extensions, filling the payload.
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t count = in.u8();
    return zd::read_runs(in, count, r.i_extensions_number, r.p_extensions, r.i_extension_bytes,
                         0) &&
           r.i_extensions_number == count && in.empty();
  }

  static int length(const Record& r) noexcept {
    const int runs = zd::runs_size(r.i_extensions_number, r.p_extensions, r.i_extension_bytes);
    return runs < 0 ? -1 : 1 + runs;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(r.i_extensions_number);
    zd::write_runs(out, r.i_extensions_number, r.p_extensions, r.i_extension_bytes);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_simple_application_boundary_dr_t* sectab_DecodeSimpleApplicationBoundaryDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<SimpleApplicationBoundary>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenSimpleApplicationBoundaryDr(
    sectab_simple_application_boundary_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<SimpleApplicationBoundary>(p_decoded, b_duplicate);
}

}  // extern "C"
