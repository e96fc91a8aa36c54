// Content advisory descriptor (0x87, ATSC A/65 6.9.9): two reserved bits and rating_region_count,
// then per region rating_region, rated_dimensions, (rating_dimension_j, four reserved bits,
// rating_value) per dimension, rating_description_length and its multiple string structure.
#include <zederi9/descriptors/content_advisory.h>

#include <iterator>

#include "internal/codec.h"

namespace {

// Unpacks the regions into one flat record and packs them again. Regions hold neither their
// dimensions nor their text: parse appends both, in region order, to two arrays that the regions
// share. A region's dimensions are found by adding up i_rated_dimensions of the regions before it,
// its text by a stored offset. write walks the same running index and relies on length having
// accepted the record.
struct ContentAdvisory {
  static constexpr uint8_t kTag = 0x87;
  using Record = sectab_content_advisory_dr_t;
  static constexpr size_t kMaxRegions = std::size(Record{}.p_regions);
  static constexpr size_t kMaxDimensions = std::size(Record{}.p_dimensions);
  static constexpr size_t kTextBytes = sizeof(Record{}.i_description_bytes);

  // The count byte alone is enough: with a count of 0 the loop is skipped and the one-byte payload
  // is complete.
  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 1; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_rating_region_count = in.u8() & 0x3F;
    size_t text = 0;
    for (int i = 0; i < r.i_rating_region_count; ++i) {
      sectab_content_advisory_region_t& g = r.p_regions[i];
      g.i_rating_region = in.u8();
      g.i_rated_dimensions = in.u8();
      // Tested before the inner loop, which has no checks of its own: the dimensions must fit the
      // rest of the shared array and their two bytes each must still be in the payload. The
      // running count must start at zero, since parse only adds to it.
      if (in.failed() || r.i_dimensions_number + g.i_rated_dimensions > kMaxDimensions ||
          !in.has(2u * g.i_rated_dimensions))
        return false;
      for (int k = 0; k < g.i_rated_dimensions; ++k) {
        sectab_content_advisory_dimension_t& d = r.p_dimensions[r.i_dimensions_number++];
        d.i_rating_dimension_j = in.u8();
        d.i_rating_value = in.u8() & 0x0F;
      }
      g.i_rating_description_length = in.u8();
      // Taken before text moves on: descriptions of 10 and 4 bytes get offsets 0 and 10.
      g.i_rating_description_offset = static_cast<uint8_t>(text);
      if (in.failed() || text + g.i_rating_description_length > kTextBytes ||
          !in.copy(r.i_description_bytes + text, g.i_rating_description_length))
        return false;
      text += g.i_rating_description_length;
    }
    // Bytes left over after the last region refuse the descriptor.
    return !in.failed() && in.empty();
  }
  static int length(const Record& r) noexcept {
    if (r.i_rating_region_count > kMaxRegions || r.i_dimensions_number > kMaxDimensions) return -1;
    int length = 1, dimensions = 0;
    for (int i = 0; i < r.i_rating_region_count; ++i) {
      const sectab_content_advisory_region_t& g = r.p_regions[i];
      if (size_t{g.i_rating_description_offset} + g.i_rating_description_length > kTextBytes)
        return -1;
      dimensions += g.i_rated_dimensions;
      length += 3 + 2 * g.i_rated_dimensions + g.i_rating_description_length;
    }
    // The sum must match because write indexes p_dimensions by it. One region with 2 dimensions
    // and 10 text bytes gives 1 + 3 + 4 + 10 = 18.
    return dimensions == r.i_dimensions_number ? length : -1;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(0xC0u | r.i_rating_region_count);
    int dimension = 0;
    for (int i = 0; i < r.i_rating_region_count; ++i) {
      const sectab_content_advisory_region_t& g = r.p_regions[i];
      out.put8(g.i_rating_region);
      out.put8(g.i_rated_dimensions);
      for (int k = 0; k < g.i_rated_dimensions; ++k, ++dimension) {
        out.put8(r.p_dimensions[dimension].i_rating_dimension_j);
        out.put8(0xF0u | (r.p_dimensions[dimension].i_rating_value & 0x0Fu));
      }
      out.put8(g.i_rating_description_length);
      out.put_bytes(r.i_description_bytes + g.i_rating_description_offset,
                    g.i_rating_description_length);
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_content_advisory_dr_t* sectab_DecodeContentAdvisoryDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ContentAdvisory>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenContentAdvisoryDr(sectab_content_advisory_dr_t* p_decoded,
                                                            bool b_duplicate) {
  return zd::generate<ContentAdvisory>(p_decoded, b_duplicate);
}

}  // extern "C"
