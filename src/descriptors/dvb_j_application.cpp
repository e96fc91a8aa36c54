// DVB-J application descriptor (0x03 of the AIT, ETSI TS 101 812): a loop, to the end of the
// payload, of parameter_length and the parameter's bytes.
#include <zederi9/descriptors/dvb_j_application.h>

#include <iterator>

#include "descriptors/byte_runs.h"
#include "descriptors/mpeg_fields.h"

namespace {

struct DvbJApplication {
  static constexpr uint8_t kTag = 0x03;
  using Record = sectab_dvb_j_application_dr_t;

  // Any length: the parameters decide (a cut one is refused).
  static bool accepts(zd::Reader) noexcept { return true; }
  // Parameters to the end of the payload, the last one complete.
  static bool parse(zd::Reader& in, Record& r) noexcept {
    return zd::read_runs(in, std::size(r.p_parameters), r.i_parameters_number, r.p_parameters,
                         r.i_parameter_bytes, 0) &&
           in.empty();
  }

  static int length(const Record& r) noexcept {
    return zd::runs_size(r.i_parameters_number, r.p_parameters, r.i_parameter_bytes);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    zd::write_runs(out, r.i_parameters_number, r.p_parameters, r.i_parameter_bytes);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_dvb_j_application_dr_t* sectab_DecodeDvbJApplicationDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<DvbJApplication>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenDvbJApplicationDr(
    sectab_dvb_j_application_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<DvbJApplication>(p_decoded, b_duplicate);
}

}  // extern "C"
