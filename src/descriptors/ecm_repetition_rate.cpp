// ECM repetition rate descriptor (0x78, ETSI EN 300 468 6.2.24): the CA system, the period of
// its ECMs in milliseconds, then private bytes.
#include <zederi9/descriptors/ecm_repetition_rate.h>

#include "descriptors/mpeg_fields.h"

namespace {

// Maps two 16-bit values and a raw tail to the record and back. The tail has no length field of
// its own: it is whatever follows the first four bytes, and may be empty.
struct EcmRepetitionRate {
  static constexpr uint8_t kTag = 0x78;
  using Record = sectab_ecm_repetition_rate_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.has(4); }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_ca_system_id = in.u16();
    r.i_ecm_repetition_rate = in.u16();
    // Must come after both 16-bit reads, since it takes the rest of the payload.
    r.i_private_data_length = zd::mpeg::take_rest(in, r.i_private_data);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    // Keeps write from reading past the array. With 3 private bytes the length is 4 + 3 = 7.
    if (r.i_private_data_length > sizeof r.i_private_data) return -1;
    return 4 + r.i_private_data_length;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put16(r.i_ca_system_id);
    out.put16(r.i_ecm_repetition_rate);
    out.put_bytes(r.i_private_data, r.i_private_data_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_ecm_repetition_rate_dr_t* sectab_DecodeEcmRepetitionRateDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<EcmRepetitionRate>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenEcmRepetitionRateDr(
    sectab_ecm_repetition_rate_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<EcmRepetitionRate>(p_decoded, b_duplicate);
}

}  // extern "C"
