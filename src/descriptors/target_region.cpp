// Target region descriptor (0x7F extension 0x09, ETSI EN 300 468 6.4.12): a country code,
// then regions, each with its own country code when flagged and as many region codes as its
// depth.
#include <zederi9/descriptors/target_region.h>

#include "descriptors/extension_tags.h"
#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

// Converts between the selector bytes and a fixed-capacity record, one variable-size region at a
// time. Each region opens with a flag byte that decides which fields follow; parse, region_length
// and write must apply the same conditions to it, or the computed size and the bytes written would
// disagree. No region count is transmitted, so parsing runs until the input is used up. write
// checks no bounds, so a record has to pass length first.
struct TargetRegion {
  static constexpr uint8_t kExtensionTag = zd::extension::kTargetRegion;
  using Record = sectab_target_region_dr_t;
  static constexpr size_t kMaxRegions = sizeof(Record::p_regions) / sizeof(Record::p_regions[0]);

  // Three bytes are the leading country code alone, so a selector without regions is accepted.
  static bool accepts(zd::Reader selector) noexcept { return selector.has(3); }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    in.copy(r.i_country_code, 3);
    while (!in.failed() && !in.empty()) {
      // One region more than the array holds refuses the whole descriptor; the surplus is not
      // silently dropped.
      if (r.i_regions_number >= kMaxRegions) return false;
      sectab_target_region_t& region = r.p_regions[r.i_regions_number++];
      const uint8_t flags = in.u8();
      // Flags 0xFE mean bit 2 set and depth 2: a country code, a primary and a secondary code
      // follow, six bytes in all.
      region.b_country_code_flag = zd::bit(flags, 2);
      region.i_region_depth = static_cast<uint8_t>(zd::bits(flags, 1, 0));
      if (region.b_country_code_flag) in.copy(region.i_country_code, 3);
      if (region.i_region_depth >= 1) region.i_primary_region_code = in.u8();
      if (region.i_region_depth >= 2) region.i_secondary_region_code = in.u8();
      if (region.i_region_depth == 3) region.i_tertiary_region_code = in.u16();
    }
    return !in.failed();
  }
  static int region_length(const sectab_target_region_t& region) noexcept {
    const uint8_t depth = region.i_region_depth;
    return 1 + (region.b_country_code_flag ? 3 : 0) + (depth >= 1 ? 1 : 0) + (depth >= 2 ? 1 : 0) +
           (depth == 3 ? 2 : 0);
  }
  static int length(const Record& r) noexcept {
    // Must come before the loop, which would otherwise index past p_regions.
    if (r.i_regions_number > kMaxRegions) return -1;
    int n = 3;
    for (uint8_t i = 0; i < r.i_regions_number; ++i) n += region_length(r.p_regions[i]);
    return n;  // above 254 is refused with the extension tag
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put_bytes(r.i_country_code, 3);
    for (uint8_t i = 0; i < r.i_regions_number; ++i) {
      const sectab_target_region_t& region = r.p_regions[i];
      // The upper five bits, which parse ignores, go out as ones.
      out.put8(0xF8u | flag(region.b_country_code_flag, 2) | region.i_region_depth);
      if (region.b_country_code_flag) out.put_bytes(region.i_country_code, 3);
      if (region.i_region_depth >= 1) out.put8(region.i_primary_region_code);
      if (region.i_region_depth >= 2) out.put8(region.i_secondary_region_code);
      if (region.i_region_depth == 3) out.put16(region.i_tertiary_region_code);
    }
  }
};

using Codec = zd::extension::Codec<TargetRegion>;

}  // namespace

extern "C" {

SECTAB_API sectab_target_region_dr_t* sectab_DecodeTargetRegionDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenTargetRegionDr(sectab_target_region_dr_t* p_decoded,
                                                         bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
