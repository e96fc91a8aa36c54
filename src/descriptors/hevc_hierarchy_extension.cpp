// HEVC hierarchy extension descriptor (0x3F extension 0x06, ISO/IEC 13818-1 2.6.102):
// extension_dimension_bits (16); hierarchy_layer_index (6), temporal_id (3), nuh_layer_id (6) and
// tref_present_flag; two reserved bits and num_hierarchy_embedded_layers (6); hierarchy_channel
// (6) and two reserved bits; then per embedded layer hierarchy_ext_embedded_layer_index (6) and
// two reserved bits.
#include <zederi9/descriptors/hevc_hierarchy_extension.h>

#include <iterator>

#include "descriptors/mpeg2_extension_tags.h"

namespace {

// Codes six fixed bytes followed by one byte per embedded layer. The layer count in the fifth byte
// fixes the payload size: accepts demands an exact match, parse loops on the count, and length and
// write rebuild the same layout from the record.
struct HevcHierarchyExtension {
  static constexpr uint8_t kExtensionTag = zd::mpeg2_extension::kHevcHierarchyExtension;
  using Record = sectab_hevc_hierarchy_extension_dr_t;
  static constexpr size_t kFixed = 6;
  static constexpr size_t kMaxLayers = std::size(Record{}.p_hierarchy_ext_embedded_layer_index);

  static bool accepts(zd::Reader payload) noexcept {
    // has(kFixed) guards the peek at offset 4, the count byte after the two 16-bit fields. A count
    // byte of 0xC3 means 3 layers, so the payload must be 9 bytes.
    return payload.has(kFixed) && payload.size() == kFixed + (payload.peek(4) & 0x3Fu);
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_extension_dimension_bits = in.u16();
    // Four fields share these 16 bits. For example 0x0C85 splits into layer index 3, temporal id
    // 1, nuh_layer_id 2 and tref_present_flag set.
    const uint16_t layer = in.u16();
    r.i_hierarchy_layer_index = static_cast<uint8_t>(layer >> 10);
    r.i_temporal_id = static_cast<uint8_t>((layer >> 7) & 0x07);
    r.i_nuh_layer_id = static_cast<uint8_t>((layer >> 1) & 0x3F);
    r.b_tref_present_flag = layer & 0x01;
    r.i_num_hierarchy_embedded_layers = in.u8() & 0x3F;
    r.i_hierarchy_channel = in.u8() >> 2;
    for (int i = 0; i < r.i_num_hierarchy_embedded_layers; ++i)
      r.p_hierarchy_ext_embedded_layer_index[i] = in.u8() >> 2;
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    // Refuses a count beyond the array, which write would otherwise read past.
    if (r.i_num_hierarchy_embedded_layers > kMaxLayers) return -1;
    return static_cast<int>(kFixed + r.i_num_hierarchy_embedded_layers);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put16(r.i_extension_dimension_bits);
    // Each value is masked to its width, so an oversized one loses its high bits instead of
    // spilling into its neighbour.
    out.put16((r.i_hierarchy_layer_index & 0x3Fu) << 10 | (r.i_temporal_id & 0x07u) << 7 |
              (r.i_nuh_layer_id & 0x3Fu) << 1 | (r.b_tref_present_flag ? 1u : 0u));
    // The count is not masked here; it relies on the limit in length.
    out.put8(0xC0u | r.i_num_hierarchy_embedded_layers);
    out.put8((r.i_hierarchy_channel & 0x3Fu) << 2 | 0x03u);
    // Each index sits in the upper six bits above two reserved ones: index 5 is written as 0x17,
    // and parse shifts it back to 5.
    for (int i = 0; i < r.i_num_hierarchy_embedded_layers; ++i)
      out.put8((r.p_hierarchy_ext_embedded_layer_index[i] & 0x3Fu) << 2 | 0x03u);
  }
};

using Codec = zd::mpeg2_extension::Codec<HevcHierarchyExtension>;

}  // namespace

extern "C" {

SECTAB_API sectab_hevc_hierarchy_extension_dr_t* sectab_DecodeHevcHierarchyExtensionDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenHevcHierarchyExtensionDr(
    sectab_hevc_hierarchy_extension_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
