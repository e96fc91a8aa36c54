// FTA content management descriptor (0x7E, ETSI EN 300 468 6.2.18): one byte, user_defined,
// three reserved bits, do_not_scramble, control_remote_access_over_internet (2 bits) and
// do_not_apply_revocation.
#include <zederi9/descriptors/fta_content_management.h>

#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

// Maps the single payload byte to four record fields and back. Decoding ignores the reserved bits
// 6 to 4 and generating sets them to one, so a descriptor that carried them as zero does not come
// back byte for byte.
struct FtaContentManagement {
  static constexpr uint8_t kTag = 0x7E;
  using Record = sectab_fta_content_management_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 1; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    // For example 0xF5 gives user_defined true, do_not_scramble false, a remote access control of
    // 2 (bits 2 and 1 are 10) and do_not_apply_revocation true.
    const uint8_t b = in.u8();
    r.b_user_defined = zd::bit(b, 7);
    r.b_do_not_scramble = zd::bit(b, 3);
    r.i_control_remote_access_over_internet = static_cast<uint8_t>(zd::bits(b, 2, 1));
    r.b_do_not_apply_revocation = zd::bit(b, 0);
    return !in.failed();
  }
  // The size does not depend on the record, so no record is refused here.
  static int length(const Record&) noexcept { return 1; }
  static void write(zd::Writer& out, const Record& r) noexcept {
    // 0x70 is the three reserved bits, sent as ones.
    out.put8(flag(r.b_user_defined, 7) | 0x70u | flag(r.b_do_not_scramble, 3) |
             static_cast<uint32_t>(r.i_control_remote_access_over_internet) << 1 |
             flag(r.b_do_not_apply_revocation, 0));
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_fta_content_management_dr_t* sectab_DecodeFtaContentManagementDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<FtaContentManagement>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenFtaContentManagementDr(
    sectab_fta_content_management_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<FtaContentManagement>(p_decoded, b_duplicate);
}

}  // extern "C"
