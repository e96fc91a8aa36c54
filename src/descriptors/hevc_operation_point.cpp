// HEVC operation point descriptor (0x3F extension 0x05, ISO/IEC 13818-1 2.6.100): two reserved
// bits and num_ptl (6), num_ptl profile_tier_level_info entries of 12 bytes, then
// operation_points_count (8) and per point: target_ols (8), ES_count (8) and per stream a
// reserved bit, prepend_dependencies and ES_reference (6); two reserved bits and numEsInOp (6)
// and per layer necessary_layer_flag, output_layer_flag and ptl_ref_idx (6); a reserved bit,
// avg_bit_rate_info_flag, max_bit_rate_info_flag, constant_frame_rate_info_idc (2) and
// applicable_temporal_id (3); then four reserved bits and frame_rate_indicator (12) when the idc
// is not 0, avg_bit_rate (24) and max_bit_rate (24) when their flags are set.
#include <zederi9/descriptors/hevc_operation_point.h>

#include <iterator>

#include "descriptors/mpeg2_extension_tags.h"

namespace {

using Point = sectab_hevc_operation_point_t;

constexpr size_t kPtlSize = sizeof(sectab_hevc_operation_point_dr_t{}.p_profile_tier_level_info[0]);
constexpr size_t kMaxPtl = std::size(sectab_hevc_operation_point_dr_t{}.p_profile_tier_level_info);
constexpr size_t kMaxPoints = std::size(sectab_hevc_operation_point_dr_t{}.p_operation_points);
constexpr size_t kMaxEs = std::size(Point{}.p_es);
constexpr size_t kMaxLayers = std::size(Point{}.p_layers);

// The bytes of one operation point.
size_t point_length(const Point& p) noexcept {
  return 4u + p.i_es_count + p.i_num_es_in_op + (p.i_constant_frame_rate_info_idc ? 2u : 0u) +
         (p.b_avg_bit_rate_info_flag ? 3u : 0u) + (p.b_max_bit_rate_info_flag ? 3u : 0u);
}

bool parse_point(zd::Reader& in, Point& p) noexcept {
  p.i_target_ols = in.u8();
  p.i_es_count = in.u8();
  if (p.i_es_count > kMaxEs) return false;
  for (int j = 0; j < p.i_es_count; ++j) {
    const uint8_t es = in.u8();
    p.p_es[j].b_prepend_dependencies = es & 0x40;
    p.p_es[j].i_es_reference = es & 0x3F;
  }
  p.i_num_es_in_op = in.u8() & 0x3F;
  for (int k = 0; k < p.i_num_es_in_op; ++k) {
    const uint8_t layer = in.u8();
    p.p_layers[k].b_necessary_layer_flag = layer & 0x80;
    p.p_layers[k].b_output_layer_flag = layer & 0x40;
    p.p_layers[k].i_ptl_ref_idx = layer & 0x3F;
  }
  const uint8_t flags = in.u8();
  p.b_avg_bit_rate_info_flag = flags & 0x40;
  p.b_max_bit_rate_info_flag = flags & 0x20;
  p.i_constant_frame_rate_info_idc = (flags >> 3) & 0x03;
  p.i_applicable_temporal_id = flags & 0x07;
  if (p.i_constant_frame_rate_info_idc) p.i_frame_rate_indicator = in.u16() & 0x0FFF;
  if (p.b_avg_bit_rate_info_flag) p.i_avg_bit_rate = in.u24();
  if (p.b_max_bit_rate_info_flag) p.i_max_bit_rate = in.u24();
  return !in.failed();
}

void write_point(zd::Writer& out, const Point& p) noexcept {
  out.put8(p.i_target_ols);
  out.put8(p.i_es_count);
  for (int j = 0; j < p.i_es_count; ++j)
    out.put8(0x80u | (p.p_es[j].b_prepend_dependencies ? 0x40u : 0u) |
             (p.p_es[j].i_es_reference & 0x3Fu));
  out.put8(0xC0u | p.i_num_es_in_op);
  for (int k = 0; k < p.i_num_es_in_op; ++k)
    out.put8((p.p_layers[k].b_necessary_layer_flag ? 0x80u : 0u) |
             (p.p_layers[k].b_output_layer_flag ? 0x40u : 0u) |
             (p.p_layers[k].i_ptl_ref_idx & 0x3Fu));
  out.put8(0x80u | (p.b_avg_bit_rate_info_flag ? 0x40u : 0u) |
           (p.b_max_bit_rate_info_flag ? 0x20u : 0u) |
           (p.i_constant_frame_rate_info_idc & 0x03u) << 3 | (p.i_applicable_temporal_id & 0x07u));
  if (p.i_constant_frame_rate_info_idc) out.put16(0xF000u | (p.i_frame_rate_indicator & 0x0FFFu));
  if (p.b_avg_bit_rate_info_flag) out.put24(p.i_avg_bit_rate & 0xFFFFFFu);
  if (p.b_max_bit_rate_info_flag) out.put24(p.i_max_bit_rate & 0xFFFFFFu);
}

struct HevcOperationPoint {
  static constexpr uint8_t kExtensionTag = zd::mpeg2_extension::kHevcOperationPoint;
  using Record = sectab_hevc_operation_point_dr_t;

  // num_ptl and operation_points_count at least; the rest is checked as it is read.
  static bool accepts(zd::Reader payload) noexcept { return payload.has(2); }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_num_ptl = in.u8() & 0x3F;
    if (r.i_num_ptl > kMaxPtl) return false;  // 12 bytes each: past any payload
    for (int i = 0; i < r.i_num_ptl; ++i)
      if (!in.copy(r.p_profile_tier_level_info[i], kPtlSize)) return false;
    r.i_operation_points_count = in.u8();
    if (r.i_operation_points_count > kMaxPoints) return false;  // 4 bytes each at least
    for (int i = 0; i < r.i_operation_points_count; ++i)
      if (!parse_point(in, r.p_operation_points[i])) return false;
    return !in.failed() && in.empty();
  }
  static int length(const Record& r) noexcept {
    if (r.i_num_ptl > kMaxPtl || r.i_operation_points_count > kMaxPoints) return -1;
    size_t n = 2u + kPtlSize * r.i_num_ptl;
    for (int i = 0; i < r.i_operation_points_count; ++i) {
      const Point& p = r.p_operation_points[i];
      if (p.i_es_count > kMaxEs || p.i_num_es_in_op > kMaxLayers) return -1;
      n += point_length(p);
    }
    return n > 255 ? -1 : static_cast<int>(n);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(0xC0u | r.i_num_ptl);
    for (int i = 0; i < r.i_num_ptl; ++i) out.put_bytes(r.p_profile_tier_level_info[i], kPtlSize);
    out.put8(r.i_operation_points_count);
    for (int i = 0; i < r.i_operation_points_count; ++i) write_point(out, r.p_operation_points[i]);
  }
};

using Codec = zd::mpeg2_extension::Codec<HevcOperationPoint>;

}  // namespace

extern "C" {

SECTAB_API sectab_hevc_operation_point_dr_t* sectab_DecodeHevcOperationPointDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenHevcOperationPointDr(
    sectab_hevc_operation_point_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
