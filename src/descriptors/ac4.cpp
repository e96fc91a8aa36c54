// AC-4 descriptor (0x7F extension 0x15, ETSI EN 300 468 annex D.7): two flags, the
// configuration byte and the table of contents they announce, then additional info.
#include <zederi9/descriptors/ac4.h>

#include "descriptors/extension_tags.h"
#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

// Converts between the payload behind the extension tag and a record. parse keeps the two flags
// and then reads just the parts they announce; length and write follow the same flags, so the size
// reported and the bytes written agree. The additional info has no count in the payload: it is
// whatever remains, so it has to be taken last. The exported functions run this struct through the
// shared extension codec.
struct Ac4 {
  static constexpr uint8_t kExtensionTag = zd::extension::kAc4;
  using Record = sectab_ac4_dr_t;

  static bool accepts(zd::Reader selector) noexcept { return selector.has(1); }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t flags = in.u8();
    r.b_ac4_config_flag = zd::bit(flags, 7);
    r.b_ac4_toc_flag = zd::bit(flags, 6);
    if (r.b_ac4_config_flag) {
      const uint8_t config = in.u8();
      r.b_ac4_dialog_enhancement_enabled = zd::bit(config, 7);
      r.i_ac4_channel_mode = static_cast<uint8_t>(zd::bits(config, 6, 5));
    }
    // Tested before the counted table is tried, so a failed read of the flags or configuration
    // byte ends the parse here.
    if (in.failed()) return false;
    if (r.b_ac4_toc_flag && !zd::mpeg::take_counted(in, r.i_ac4_dsi_toc_length, r.i_ac4_dsi_toc))
      return false;
    r.i_additional_info_length = zd::mpeg::take_rest(in, r.i_additional_info);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    // Both array limits are tested whatever the flags say, so an oversized toc length is refused
    // even with b_ac4_toc_flag clear.
    if (r.i_ac4_dsi_toc_length > sizeof r.i_ac4_dsi_toc) return -1;
    if (r.i_additional_info_length > sizeof r.i_additional_info) return -1;
    // With both flags set, 10 toc bytes and 2 info bytes this gives 1 + 1 + (1 + 10) + 2 = 15.
    return 1 + (r.b_ac4_config_flag ? 1 : 0) + (r.b_ac4_toc_flag ? 1 + r.i_ac4_dsi_toc_length : 0) +
           r.i_additional_info_length;  // above 254 is refused with the extension tag
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    // The reserved bits are reserved_zero_future_use: written as 0.
    out.put8(flag(r.b_ac4_config_flag, 7) | flag(r.b_ac4_toc_flag, 6));
    if (r.b_ac4_config_flag)
      out.put8(flag(r.b_ac4_dialog_enhancement_enabled, 7) | uint32_t{r.i_ac4_channel_mode} << 5);
    if (r.b_ac4_toc_flag) {
      out.put8(r.i_ac4_dsi_toc_length);
      out.put_bytes(r.i_ac4_dsi_toc, r.i_ac4_dsi_toc_length);
    }
    out.put_bytes(r.i_additional_info, r.i_additional_info_length);
  }
};

using Codec = zd::extension::Codec<Ac4>;

}  // namespace

extern "C" {

SECTAB_API sectab_ac4_dr_t* sectab_DecodeAc4Dr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenAc4Dr(sectab_ac4_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
