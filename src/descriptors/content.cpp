// Content descriptor (0x54, ETSI EN 300 468 6.2.9): the genre of an event as pairs of
// content nibbles and a user byte.
#include <zederi9/descriptors/content.h>

#include <algorithm>
#include <span>

#include "internal/codec.h"

namespace {

struct Content {
  static constexpr uint8_t kTag = 0x54;
  using Record = sectab_content_dr_t;
  static constexpr uint8_t kCapacity = 64;

  static bool accepts(zd::Reader payload) { return payload.size() % 2 == 0; }
  static bool parse(zd::Reader& in, Record& r) {
    // A descriptor longer than 128 bytes gives its first 64 entries.
    const size_t count = std::min<size_t>(in.size() / 2, kCapacity);
    r.i_contents_number = static_cast<uint8_t>(count);
    for (sectab_content_t& entry : std::span(r.p_content).first(count)) {
      entry.i_type = in.u8();
      entry.i_user_byte = in.u8();
    }
    return !in.failed();
  }

  static void clamp(Record& r) { r.i_contents_number = std::min(r.i_contents_number, kCapacity); }
  static int length(const Record& r) { return 2 * r.i_contents_number; }
  static void write(zd::Writer& out, const Record& r) {
    for (uint8_t i = 0; i < r.i_contents_number; ++i) {
      out.put8(r.p_content[i].i_type);
      out.put8(r.p_content[i].i_user_byte);
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_content_dr_t* sectab_DecodeContentDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Content>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenContentDr(sectab_content_dr_t* p_decoded,
                                                    bool b_duplicate) {
  return zd::generate<Content>(p_decoded, b_duplicate);
}

}  // extern "C"
