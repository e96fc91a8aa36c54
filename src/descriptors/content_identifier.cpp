// Content identifier descriptor (0x76, ETSI EN 300 468): CRIDs of an event, each carried in the
// descriptor (crid_location 0) or referenced through a CRI table (crid_location 1).
#include <zederi9/descriptors/content_identifier.h>

#include "internal/codec.h"

namespace {

struct ContentId {
  static constexpr uint8_t kTag = 0x76;
  using Record = sectab_content_id_dr_t;
  static constexpr size_t kCapacity = 85;   // entries, and the read limit in bytes
  static constexpr uint8_t kMaxCrid = 253;  // CRID bytes kept; a zero byte follows them

  // Reads the entries, into the record when one is given. Entries start while the position is
  // below min(length, 85). A location other than 0 or 1, or an entry whose CRID bytes or
  // crid_ref run past the end of the descriptor, refuses the whole descriptor.
  static bool walk(zd::Reader in, Record* r) noexcept {
    const size_t limit = in.size() < kCapacity ? in.size() : kCapacity;
    size_t count = 0;
    while (in.position() < limit && count < kCapacity) {
      const uint8_t head = in.u8();
      const uint8_t location = static_cast<uint8_t>(head & 0x03);
      sectab_content_id_entry_t* e = r != nullptr ? &r->p_entries[count] : nullptr;
      if (location == 0) {
        zd::Reader crid = in.sub_exact(in.u8());
        if (in.failed()) return false;
        if (e != nullptr) {
          // A CRID whole inside 255 bytes is never above 253 long: the cap only guards the array.
          const size_t kept = crid.size() < kMaxCrid ? crid.size() : kMaxCrid;
          crid.copy(e->i_crid_bytes, kept);
          e->i_crid_bytes[kept] = 0;
        }
      } else if (location == 1) {
        const uint16_t ref = in.u16();
        if (in.failed()) return false;
        if (e != nullptr) e->i_crid_ref = ref;
      } else {
        return false;
      }
      if (e != nullptr) {
        e->i_crid_type = static_cast<uint8_t>(head >> 2);
        e->i_crid_location = location;
      }
      ++count;
    }
    if (r != nullptr) r->i_number_of_entries = static_cast<uint8_t>(count);
    return true;
  }

  // The entries are checked before the record is allocated, and read again into it.
  static bool accepts(zd::Reader payload) noexcept { return walk(payload, nullptr); }
  static bool parse(zd::Reader& in, Record& r) noexcept { return walk(in, &r); }
};

}  // namespace

extern "C" {

SECTAB_API sectab_content_id_dr_t* sectab_DecodeContentIdDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<ContentId>(p_descriptor);
}

}  // extern "C"
