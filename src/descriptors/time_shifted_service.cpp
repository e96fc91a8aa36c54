// Time shifted service descriptor (0x4C, ETSI EN 300 468): the reference_service_id of the NVOD
// service this one is a time-shifted copy of.
#include <zederi9/descriptors/time_shifted_service.h>

#include "internal/codec.h"

namespace {

struct TimeShiftedService {
  static constexpr uint8_t kTag = 0x4C;
  using Record = sectab_time_shifted_service_dr_t;

  // Bytes past the second are not read.
  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 2; }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    record.i_ref_service_id = in.u16();
    return !in.failed();
  }
  static int length(const Record&) noexcept { return 2; }
  static void write(zd::Writer& out, const Record& record) noexcept {
    out.put16(record.i_ref_service_id);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_time_shifted_service_dr_t* sectab_DecodeTimeShiftedServiceDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<TimeShiftedService>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenTimeShiftedServiceDr(
    sectab_time_shifted_service_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<TimeShiftedService>(p_decoded, b_duplicate);
}

}  // extern "C"
