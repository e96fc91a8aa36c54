// Target region name descriptor (0x7F extension 0x0A, ETSI EN 300 468 6.4.13): a country and
// a language code, then regions, each its depth and name length in one byte, its name and as
// many region codes as its depth.
#include <zederi9/descriptors/target_region_name.h>

#include "descriptors/extension_tags.h"

namespace {

// Maps a list of named regions to and from a fixed-capacity record. Two three-byte codes come
// first, then regions until the input ends, each sized by the name length and depth packed into
// its head byte. length repeats the layout that write emits and holds the bounds checks that write
// lacks, so it has to accept a record before write runs; a change to the region layout belongs in
// parse, length and write together.
struct TargetRegionName {
  static constexpr uint8_t kExtensionTag = zd::extension::kTargetRegionName;
  using Record = sectab_target_region_name_dr_t;
  using Region = sectab_target_region_name_t;
  static constexpr size_t kMaxRegions = sizeof(Record::p_regions) / sizeof(Record::p_regions[0]);
  static constexpr uint8_t kMaxName = sizeof(Region::i_region_name);

  static bool accepts(zd::Reader selector) noexcept { return selector.has(6); }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    in.copy(r.i_country_code, 3);
    in.copy(r.i_iso_639_language_code, 3);
    while (!in.failed() && !in.empty()) {
      // The region count comes from the input's length, so the capacity is tested before each slot
      // is taken.
      if (r.i_regions_number >= kMaxRegions) return false;
      Region& region = r.p_regions[r.i_regions_number++];
      const uint8_t head = in.u8();
      // A head of 0x85 splits into depth 2 and a name of 5 bytes.
      region.i_region_depth = static_cast<uint8_t>(zd::bits(head, 7, 6));
      region.i_region_name_length = static_cast<uint8_t>(zd::bits(head, 5, 0));
      in.copy(region.i_region_name, region.i_region_name_length);
      // Read whatever the depth, even 0; only the secondary and tertiary codes are conditional.
      region.i_primary_region_code = in.u8();
      if (region.i_region_depth >= 2) region.i_secondary_region_code = in.u8();
      if (region.i_region_depth == 3) region.i_tertiary_region_code = in.u16();
    }
    // A region cut short ends the loop with the reader failed, and is refused here although
    // already counted.
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    if (r.i_regions_number > kMaxRegions) return -1;
    int n = 6;
    for (uint8_t i = 0; i < r.i_regions_number; ++i) {
      const Region& region = r.p_regions[i];
      // write copies this many bytes out of the name array, so a larger count is refused.
      if (region.i_region_name_length > kMaxName) return -1;
      // The 2 is the head byte and the primary code: depth 2 with a 5-byte name takes 2 + 5 + 1 =
      // 8 bytes.
      n += 2 + region.i_region_name_length + (region.i_region_depth >= 2 ? 1 : 0) +
           (region.i_region_depth == 3 ? 2 : 0);
    }
    return n;  // above 254 is refused with the extension tag
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put_bytes(r.i_country_code, 3);
    out.put_bytes(r.i_iso_639_language_code, 3);
    for (uint8_t i = 0; i < r.i_regions_number; ++i) {
      const Region& region = r.p_regions[i];
      out.put8(uint32_t{region.i_region_depth} << 6 | region.i_region_name_length);
      out.put_bytes(region.i_region_name, region.i_region_name_length);
      out.put8(region.i_primary_region_code);
      if (region.i_region_depth >= 2) out.put8(region.i_secondary_region_code);
      if (region.i_region_depth == 3) out.put16(region.i_tertiary_region_code);
    }
  }
};

using Codec = zd::extension::Codec<TargetRegionName>;

}  // namespace

extern "C" {

SECTAB_API sectab_target_region_name_dr_t* sectab_DecodeTargetRegionNameDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenTargetRegionNameDr(
    sectab_target_region_name_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
