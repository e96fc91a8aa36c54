// Service location descriptor (0xA1, ATSC A/65): the PCR PID of a virtual channel and one
// six-byte group per elementary stream (stream_type, PID, language).
#include <zederi9/descriptors/service_location.h>

#include "internal/codec.h"

namespace {

struct ServiceLocation {
  static constexpr uint8_t kTag = 0xA1;
  using Record = sectab_service_location_dr_t;
  static constexpr size_t kFixed = 3;  // PCR_PID and number_elements
  static constexpr size_t kGroup = 6;

  // Whole groups behind the fixed part; number_elements must not need more than there are.
  static bool accepts(zd::Reader payload) noexcept {
    if (payload.size() < kFixed || (payload.size() - kFixed) % kGroup != 0) return false;
    return payload.peek(2) * kGroup <= payload.size() - kFixed;
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_pcr_pid = in.pid13();
    r.i_number_elements = in.u8();
    for (size_t i = 0; i < r.i_number_elements; ++i) {
      sectab_service_location_element_t& e = r.p_elements[i];
      e.i_stream_type = in.u8();
      e.i_elementary_pid = in.pid13();
      in.copy(e.i_iso_639_code, 3);
    }
    return !in.failed();
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_service_location_dr_t* sectab_DecodeServiceLocationDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ServiceLocation>(p_descriptor);
}

}  // extern "C"
