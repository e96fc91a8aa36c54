// URI linkage descriptor (0x7F extension 0x13, ETSI EN 300 468 6.4.15): the linkage type,
// a URI with its length, a polling interval for the online SDT and SD&S types, then private
// data.
#include <zederi9/descriptors/uri_linkage.h>

#include "descriptors/extension_tags.h"
#include "descriptors/mpeg_fields.h"

namespace {

// Converts between the selector bytes of an extension descriptor and a record; the Codec alias
// wraps these traits for zd::decode and zd::generate. The polling interval is optional, and
// parse(), length() and write() each ask polled() whether it is there, so all three must keep the
// same test.
struct UriLinkage {
  static constexpr uint8_t kExtensionTag = zd::extension::kUriLinkage;
  using Record = sectab_uri_linkage_dr_t;

  static bool polled(uint8_t type) noexcept { return type == 0x00 || type == 0x01; }
  // The linkage type and the URI length are the two bytes that even an empty URI needs.
  static bool accepts(zd::Reader selector) noexcept { return selector.has(2); }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_uri_linkage_type = in.u8();
    if (!zd::mpeg::take_counted(in, r.i_uri_length, r.i_uri)) return false;
    if (polled(r.i_uri_linkage_type)) r.i_min_polling_interval = in.u16();
    // Private data has no length of its own on the wire, so it must be taken last.
    r.i_private_data_length = zd::mpeg::take_rest(in, r.i_private_data);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    // Keeps write() from reading past the end of either array.
    if (r.i_uri_length > sizeof r.i_uri || r.i_private_data_length > sizeof r.i_private_data)
      return -1;
    // Type 0x00 with a 10-byte URI and 3 private bytes gives 2 + 10 + 2 + 3 = 17.
    return 2 + r.i_uri_length + (polled(r.i_uri_linkage_type) ? 2 : 0) + r.i_private_data_length;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(r.i_uri_linkage_type);
    out.put8(r.i_uri_length);
    out.put_bytes(r.i_uri, r.i_uri_length);
    if (polled(r.i_uri_linkage_type)) out.put16(r.i_min_polling_interval);
    out.put_bytes(r.i_private_data, r.i_private_data_length);
  }
};

using Codec = zd::extension::Codec<UriLinkage>;

}  // namespace

extern "C" {

SECTAB_API sectab_uri_linkage_dr_t* sectab_DecodeUriLinkageDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenUriLinkageDr(sectab_uri_linkage_dr_t* p_decoded,
                                                       bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
