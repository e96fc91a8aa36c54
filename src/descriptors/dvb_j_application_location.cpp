// DVB-J application location descriptor (0x04 of the AIT, ETSI TS 101 812):
// base_directory_length and its bytes, classpath_extension_length and its bytes, then the
// initial class's bytes to the end of the payload.
#include <zederi9/descriptors/dvb_j_application_location.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Record = sectab_dvb_j_application_location_dr_t;

// A counted run of bytes into one of the record's arrays; false when cut or longer than it.
template <size_t N>
bool read_counted(zd::Reader& in, uint8_t& length, uint8_t (&bytes)[N]) noexcept {
  length = in.u8();
  return !in.failed() && length <= N && in.copy(bytes, length);
}

struct DvbJApplicationLocation {
  static constexpr uint8_t kTag = 0x04;
  using Record = ::Record;

  static bool accepts(zd::Reader payload) noexcept { return payload.has(2); }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    if (!read_counted(in, r.i_base_directory_length, r.i_base_directory) ||
        !read_counted(in, r.i_classpath_extension_length, r.i_classpath_extension))
      return false;
    const size_t rest = in.remaining();
    if (rest > sizeof r.i_initial_class) return false;
    r.i_initial_class_length = static_cast<uint8_t>(rest);
    return in.copy(r.i_initial_class, rest);
  }

  static int length(const Record& r) noexcept {
    if (r.i_base_directory_length > sizeof r.i_base_directory ||
        r.i_classpath_extension_length > sizeof r.i_classpath_extension ||
        r.i_initial_class_length > sizeof r.i_initial_class)
      return -1;
    return 2 + r.i_base_directory_length + r.i_classpath_extension_length +
           r.i_initial_class_length;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(r.i_base_directory_length);
    out.put_bytes(r.i_base_directory, r.i_base_directory_length);
    out.put8(r.i_classpath_extension_length);
    out.put_bytes(r.i_classpath_extension, r.i_classpath_extension_length);
    out.put_bytes(r.i_initial_class, r.i_initial_class_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_dvb_j_application_location_dr_t* sectab_DecodeDvbJApplicationLocationDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<DvbJApplicationLocation>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenDvbJApplicationLocationDr(
    sectab_dvb_j_application_location_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<DvbJApplicationLocation>(p_decoded, b_duplicate);
}

}  // extern "C"
