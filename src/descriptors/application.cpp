// Application descriptor (0x00 of the AIT, ETSI TS 102 809): application_profiles_length
// and five bytes per profile (application_profile, version major, minor and micro), a flag byte
// (service_bound_flag, visibility, five reserved bits), application_priority, then a
// transport_protocol_label per byte to the end.
#include <zederi9/descriptors/application.h>

#include <iterator>

#include "descriptors/mpeg_fields.h"
#include "internal/codec.h"

namespace {

using zd::mpeg::flag;

// Translates between the payload and a record with two arrays, profiles and labels. accepts checks
// the leading byte length against the payload, and parse counts on that check when it turns the
// length into a number of profiles. length and write go the other way and scale the number back to
// bytes. The labels have no count in the payload, so they are taken last, from what remains.
struct Application {
  static constexpr uint8_t kTag = 0x00;
  using Record = sectab_application_dr_t;
  static constexpr size_t kProfile = 5;
  // Both limits are taken from the record's own arrays, so they follow a change of the array
  // sizes.
  static constexpr size_t kMaxProfiles = std::size(Record{}.p_profiles);
  static constexpr size_t kMaxLabels = std::size(Record{}.i_transport_protocol_labels);

  static bool accepts(zd::Reader payload) noexcept {
    if (!payload.has(1)) return false;
    const size_t profiles = payload.peek();
    // The length must be a whole number of profiles and leave room for the flag byte and the
    // priority. A length of 5 needs 1 + 5 + 2 = 8 bytes, which leaves no labels; a length of 6 is
    // refused.
    return profiles % kProfile == 0 && 1 + profiles + 2 <= payload.size();
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_profiles_number = static_cast<uint8_t>(in.u8() / kProfile);
    for (size_t i = 0; i < r.i_profiles_number; ++i) {
      sectab_application_profile_t& p = r.p_profiles[i];
      p.i_application_profile = in.u16();
      p.i_version_major = in.u8();
      p.i_version_minor = in.u8();
      p.i_version_micro = in.u8();
    }
    const uint8_t flags = in.u8();
    r.b_service_bound_flag = zd::bit(flags, 7);
    r.i_visibility = static_cast<uint8_t>(zd::bits(flags, 6, 5));
    r.i_application_priority = in.u8();
    r.i_labels_number = zd::mpeg::take_rest(in, r.i_transport_protocol_labels);
    return !in.failed();
  }

  static int length(const Record& r) noexcept {
    if (r.i_profiles_number > kMaxProfiles || r.i_labels_number > kMaxLabels) return -1;
    // Two profiles and three labels take 1 + 10 + 2 + 3 = 16 bytes.
    return static_cast<int>(1 + kProfile * r.i_profiles_number + 2 + r.i_labels_number);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    // The byte counts bytes, not profiles: two profiles are written as 10.
    out.put8(static_cast<uint8_t>(kProfile * r.i_profiles_number));
    for (size_t i = 0; i < r.i_profiles_number; ++i) {
      const sectab_application_profile_t& p = r.p_profiles[i];
      out.put16(p.i_application_profile);
      out.put8(p.i_version_major);
      out.put8(p.i_version_minor);
      out.put8(p.i_version_micro);
    }
    // The five reserved bits are ignored by parse and written as ones: visibility 1 without the
    // service bound flag gives 0x20 | 0x1F = 0x3F.
    out.put8(flag(r.b_service_bound_flag, 7) | uint32_t{r.i_visibility} << 5 | 0x1Fu);
    out.put8(r.i_application_priority);
    out.put_bytes(r.i_transport_protocol_labels, r.i_labels_number);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_application_dr_t* sectab_DecodeApplicationDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Application>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenApplicationDr(sectab_application_dr_t* p_decoded,
                                                        bool b_duplicate) {
  return zd::generate<Application>(p_decoded, b_duplicate);
}

}  // extern "C"
