// Time shifted event descriptor (0x4F, ETSI EN 300 468 6.2.44): the reference event of an
// NVOD service that this event repeats.
#include <zederi9/descriptors/time_shifted_event.h>

#include "internal/codec.h"

namespace {

struct TimeShiftedEvent {
  static constexpr uint8_t kTag = 0x4F;
  using Record = sectab_time_shifted_event_dr_t;

  static bool accepts(zd::Reader payload) { return payload.size() >= 4; }
  static bool parse(zd::Reader& in, Record& r) {
    r.i_ref_service_id = in.u16();
    r.i_ref_event_id = in.u16();
    return !in.failed();
  }
  static int length(const Record&) { return 4; }
  static void write(zd::Writer& out, const Record& r) {
    out.put16(r.i_ref_service_id);
    out.put16(r.i_ref_event_id);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_time_shifted_event_dr_t* sectab_DecodeTimeShiftedEventDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<TimeShiftedEvent>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenTimeShiftedEventDr(
    sectab_time_shifted_event_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<TimeShiftedEvent>(p_decoded, b_duplicate);
}

}  // extern "C"
