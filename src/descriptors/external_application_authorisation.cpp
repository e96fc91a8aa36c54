// External application authorisation descriptor (0x05 of the AIT, ETSI TS 102 809): to the
// end, entries of an application_identifier (organisation_id, application_id) and an
// application_priority, seven bytes each.
#include <zederi9/descriptors/external_application_authorisation.h>

#include <iterator>

#include "internal/codec.h"

namespace {

using Record = sectab_external_application_authorisation_dr_t;

// Turns the payload into an array of seven-byte entries and back. The shared frame drives it:
// decoding runs accepts and then parse, generating uses length and write, and the entry count in
// the record is what ties both directions together.
struct ExternalApplicationAuthorisation {
  static constexpr uint8_t kTag = 0x05;
  using Record = ::Record;
  static constexpr size_t kEntry = 7;
  static constexpr size_t kMaxEntries = std::size(Record{}.p_applications);

  // An empty payload passes, as 0 % 7 is 0, and decodes to no entries; 14 bytes give two, and 15
  // are refused.
  static bool accepts(zd::Reader payload) noexcept { return payload.size() % kEntry == 0; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    // The count doubles as the write index and is not reset here, so the record must arrive with
    // it at zero.
    while (in.has(kEntry) && r.i_applications_number < kMaxEntries) {
      sectab_external_application_t& a = r.p_applications[r.i_applications_number++];
      a.i_organisation_id = in.u32();
      a.i_application_id = in.u16();
      a.i_application_priority = in.u8();
    }
    // Bytes are left over when the record fills up before the payload ends; the descriptor is then
    // refused rather than cut short.
    return !in.failed() && in.empty();
  }

  static int length(const Record& r) noexcept {
    // write loops up to this count without a check of its own, so the bound keeps it inside the
    // array.
    if (r.i_applications_number > kMaxEntries) return -1;
    return static_cast<int>(kEntry * r.i_applications_number);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    for (size_t i = 0; i < r.i_applications_number; ++i) {
      const sectab_external_application_t& a = r.p_applications[i];
      out.put32(a.i_organisation_id);
      out.put16(a.i_application_id);
      out.put8(a.i_application_priority);
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_external_application_authorisation_dr_t*
sectab_DecodeExternalApplicationAuthorisationDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<ExternalApplicationAuthorisation>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenExternalApplicationAuthorisationDr(
    sectab_external_application_authorisation_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<ExternalApplicationAuthorisation>(p_decoded, b_duplicate);
}

}  // extern "C"
