// Private data specifier descriptor (0x5F, ETSI EN 300 468 6.2.31): the 32-bit owner of the
// private descriptors that follow it in the loop.
#include <zederi9/descriptors/pds.h>

#include "internal/codec.h"

namespace {

// Maps a four-byte payload to one 32-bit value and back, and finds which such value governs a
// given place in a descriptor list. The list walk reuses kTag and accepts, so it recognises the
// same payload size as decoding does.
struct PrivateDataSpecifier {
  static constexpr uint8_t kTag = 0x5F;
  using Record = sectab_private_data_specifier_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 4; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_private_data_specifier = in.u32();
    return !in.failed();
  }
  static int length(const Record&) noexcept { return 4; }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put32(r.i_private_data_specifier);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_private_data_specifier_dr_t* sectab_DecodePrivateDataSpecifierDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<PrivateDataSpecifier>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenPrivateDataSpecifierDr(
    sectab_private_data_specifier_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<PrivateDataSpecifier>(p_decoded, b_duplicate);
}

// Returns the last specifier found before p_position, 0 if there is none or p_position is not in
// the list. A null p_position gives the value at the end of the list.
SECTAB_API uint32_t sectab_PrivateDataSpecifierOf(const sectab_descriptor_t* p_first,
                                                  const sectab_descriptor_t* p_position) {
  uint32_t in_force = 0;
  for (const sectab_descriptor_t* d = p_first; d != nullptr; d = d->p_next) {
    // Tested before the update, so a specifier does not govern itself: with specifiers 5 then 9,
    // asking at the second returns 5.
    if (d == p_position) return in_force;
    zd::Reader payload(d->p_data, d->i_length);
    if (d->i_tag == PrivateDataSpecifier::kTag && PrivateDataSpecifier::accepts(payload))
      in_force = payload.u32();
  }
  return p_position == nullptr ? in_force : 0;
}

}  // extern "C"
