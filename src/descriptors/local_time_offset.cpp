// Local time offset descriptor (0x58, ETSI EN 300 468 6.2.20): per country and region, the
// offset from UTC, when it next changes and the offset after the change.
#include <zederi9/descriptors/local_time_offset.h>

#include <algorithm>

#include "internal/codec.h"

namespace {

struct LocalTimeOffset {
  static constexpr uint8_t kTag = 0x58;
  using Record = sectab_local_time_offset_dr_t;
  static constexpr uint8_t kCapacity = 19;  // 19 entries of 13 bytes in 255
  static constexpr size_t kEntry = 13;

  static bool accepts(zd::Reader) { return true; }
  // Entries while 13 bytes remain; a shorter remainder is ignored.
  static bool parse(zd::Reader& in, Record& r) {
    r.i_local_time_offsets_number = 0;
    while (in.has(kEntry) && r.i_local_time_offsets_number < kCapacity) {
      sectab_local_time_offset_t& e = r.p_local_time_offset[r.i_local_time_offsets_number++];
      in.copy(e.i_country_code, 3);
      const uint8_t region_and_polarity = in.u8();
      e.i_country_region_id = static_cast<uint8_t>(region_and_polarity >> 2);
      e.i_local_time_offset_polarity = static_cast<uint8_t>(region_and_polarity & 0x01);
      e.i_local_time_offset = in.u16();
      e.i_time_of_change = in.u40();
      e.i_next_time_offset = in.u16();
    }
    return !in.failed();
  }

  static void clamp(Record& r) {
    r.i_local_time_offsets_number = std::min(r.i_local_time_offsets_number, kCapacity);
  }
  static int length(const Record& r) {
    return static_cast<int>(kEntry) * r.i_local_time_offsets_number;
  }
  static void write(zd::Writer& out, const Record& r) {
    for (uint8_t i = 0; i < r.i_local_time_offsets_number; ++i) {
      const sectab_local_time_offset_t& e = r.p_local_time_offset[i];
      out.put_bytes(e.i_country_code, 3);
      // Bit 1 is reserved, written as 1.
      out.put8((e.i_country_region_id & 0x3Fu) << 2 | 0x02u |
               (e.i_local_time_offset_polarity & 0x01u));
      out.put16(e.i_local_time_offset);
      out.put40(e.i_time_of_change);
      out.put16(e.i_next_time_offset);
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_local_time_offset_dr_t* sectab_DecodeLocalTimeOffsetDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<LocalTimeOffset>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenLocalTimeOffsetDr(
    sectab_local_time_offset_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<LocalTimeOffset>(p_decoded, b_duplicate);
}

}  // extern "C"
