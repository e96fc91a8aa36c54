// Application signalling descriptor (0x6F, ETSI TS 102 809 5.3.5.1): three bytes per
// application type, its 15 bits behind a reserved bit, then the AIT version behind three
// reserved bits.
#include <zederi9/descriptors/application_signalling.h>

#include "internal/codec.h"

namespace {

struct ApplicationSignalling {
  static constexpr uint8_t kTag = 0x6F;
  using Record = sectab_application_signalling_dr_t;
  static constexpr size_t kEntry = 3,
                          kMaxEntries = sizeof(Record::p_entries) / sizeof(Record::p_entries[0]);

  static bool accepts(zd::Reader payload) noexcept { return payload.size() % kEntry == 0; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    while (in.has(kEntry) && r.i_entries_number < kMaxEntries) {  // 85 fill 255 bytes
      sectab_application_signalling_entry_t& e = r.p_entries[r.i_entries_number++];
      e.i_application_type = static_cast<uint16_t>(in.u16() & 0x7FFF);
      e.i_ait_version_number = static_cast<uint8_t>(in.u8() & 0x1F);
    }
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    if (r.i_entries_number > kMaxEntries) return -1;
    return static_cast<int>(kEntry * r.i_entries_number);
  }
  // The bit above application_type is a reserved_future_use bit; HbbTV and MHP broadcasts carry
  // it as 0 (earlier editions gave application_type all 16 bits), so it is written as 0 and a
  // decoded descriptor regenerates its own bytes.
  static void write(zd::Writer& out, const Record& r) noexcept {
    for (uint8_t i = 0; i < r.i_entries_number; ++i) {
      out.put16(r.p_entries[i].i_application_type);
      out.put8(0xE0u | r.p_entries[i].i_ait_version_number);
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_application_signalling_dr_t* sectab_DecodeApplicationSignallingDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ApplicationSignalling>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenApplicationSignallingDr(
    sectab_application_signalling_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<ApplicationSignalling>(p_decoded, b_duplicate);
}

}  // extern "C"
