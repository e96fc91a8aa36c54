// Extension descriptor (0x7F, ETSI EN 300 468 6.2.16) as a container: the extension tag and the
// selector bytes, for the extension tags without a codec of their own.
#include <zederi9/descriptors/extension.h>

#include "descriptors/extension_tags.h"
#include "descriptors/mpeg_fields.h"

namespace {

struct Extension {
  static constexpr uint8_t kTag = zd::extension::kTag;
  using Record = sectab_extension_dr_t;

  // The extension tags with a codec of their own are that codec's alone.
  static bool claims(const sectab_descriptor_t& d) noexcept {
    uint8_t extension_tag = 0;
    if (!zd::extension::extension_tag_of(d, extension_tag)) return d.i_tag == kTag;
    return !zd::extension::has_codec(extension_tag);
  }
  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 1; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_descriptor_tag_extension = in.u8();
    r.i_selector_length = zd::mpeg::take_rest(in, r.i_selector);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    if (zd::extension::has_codec(r.i_descriptor_tag_extension)) return -1;
    if (r.i_selector_length > sizeof r.i_selector) return -1;
    return 1 + r.i_selector_length;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(r.i_descriptor_tag_extension);
    out.put_bytes(r.i_selector, r.i_selector_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_extension_dr_t* sectab_DecodeExtensionDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Extension>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenExtensionDr(sectab_extension_dr_t* p_decoded,
                                                      bool b_duplicate) {
  return zd::generate<Extension>(p_decoded, b_duplicate);
}

}  // extern "C"
