// Default authority descriptor (0x73, ETSI EN 300 468): the CRID authority that content
// identifiers of its scope leave out. Kept as raw bytes with a terminating zero byte.
#include <zederi9/descriptors/default_authority.h>

#include "internal/codec.h"

namespace {

struct DefaultAuthority {
  static constexpr uint8_t kTag = 0x73;
  using Record = sectab_default_authority_dr_t;

  static bool accepts(zd::Reader) noexcept { return true; }  // 0 bytes included
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const size_t n = in.remaining();  // at most 255: the array keeps room for the zero byte
    if (!in.copy(r.i_authority, n)) return false;
    r.i_authority[n] = 0;
    return true;
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_default_authority_dr_t* sectab_DecodeDefaultAuthorityDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<DefaultAuthority>(p_descriptor);
}

}  // extern "C"
