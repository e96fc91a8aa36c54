// Application storage descriptor (0x10 of the AIT, ETSI TS 102 809): storage_property,
// three flags behind which five reserved bits, a reserved bit and the 31-bit version, then the
// priority; seven bytes.
#include <zederi9/descriptors/application_storage.h>

#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

// Maps a payload of fixed size to a record and back, field by field in the same order. As nothing
// in it is optional or counted, accepts can settle the size alone and length is a constant.
// Reserved bits are dropped on reading and written as ones.
struct ApplicationStorage {
  static constexpr uint8_t kTag = 0x10;
  using Record = sectab_application_storage_dr_t;
  static constexpr size_t kLength = 7;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == kLength; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_storage_property = in.u8();
    const uint8_t flags = in.u8();
    r.b_not_launchable_from_broadcast = zd::bit(flags, 7);
    r.b_launchable_completely_from_cache = zd::bit(flags, 6);
    r.b_is_launchable_with_older_version = zd::bit(flags, 5);
    // The mask removes the reserved top bit: 0x80000001 is kept as version 1, and write puts the
    // bit back.
    r.i_version = in.u32() & 0x7FFFFFFFu;
    r.i_priority = in.u8();
    return !in.failed();
  }

  // No field of the record affects the size, so no record is refused here.
  static int length(const Record&) noexcept { return static_cast<int>(kLength); }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(r.i_storage_property);
    // With just the first flag set the byte is 0x80 | 0x1F = 0x9F.
    out.put8(flag(r.b_not_launchable_from_broadcast, 7) |
             flag(r.b_launchable_completely_from_cache, 6) |
             flag(r.b_is_launchable_with_older_version, 5) | 0x1Fu);
    out.put32(0x80000000u | r.i_version);
    out.put8(r.i_priority);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_application_storage_dr_t* sectab_DecodeApplicationStorageDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ApplicationStorage>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenApplicationStorageDr(
    sectab_application_storage_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<ApplicationStorage>(p_decoded, b_duplicate);
}

}  // extern "C"
