// The fields of the MPEG-2 extension descriptor's HEVC operation point descriptor
// (descriptor_fields.h).
#include <algorithm>
#include <iterator>

#include "descriptor_fields.h"

namespace zddump::fields {

namespace {

// Turns one operation point into a nested object; the overload below calls it for each point it
// lists.
Json operation_point_json(const sectab_hevc_operation_point_t& p) {
  Json point;
  point["target_ols"] = p.i_target_ols;
  Json streams = Json::array();
  // Capped at the array's room, so a count larger than the array cannot lead the loop past its
  // end.
  for (size_t j = 0; j < std::min<size_t>(p.i_es_count, std::size(p.p_es)); ++j) {
    Json es;
    es["prepend_dependencies"] = p.p_es[j].b_prepend_dependencies;
    es["ES_reference"] = p.p_es[j].i_es_reference;
    streams.push_back(std::move(es));
  }
  point["ES"] = std::move(streams);
  Json layers = Json::array();
  // The layers have a count of their own, separate from i_es_count, so this loop cannot be merged
  // with the one above. ptl_ref_idx is written as the index it is, not replaced by the profile it
  // refers to.
  for (size_t k = 0; k < std::min<size_t>(p.i_num_es_in_op, std::size(p.p_layers)); ++k) {
    Json layer;
    layer["necessary_layer_flag"] = p.p_layers[k].b_necessary_layer_flag;
    layer["output_layer_flag"] = p.p_layers[k].b_output_layer_flag;
    layer["ptl_ref_idx"] = p.p_layers[k].i_ptl_ref_idx;
    layers.push_back(std::move(layer));
  }
  point["layers"] = std::move(layers);
  point["avg_bit_rate_info_flag"] = p.b_avg_bit_rate_info_flag;
  point["max_bit_rate_info_flag"] = p.b_max_bit_rate_info_flag;
  point["constant_frame_rate_info_idc"] = p.i_constant_frame_rate_info_idc;
  point["applicable_temporal_id"] = p.i_applicable_temporal_id;
  // Zero means no frame rate information, so the indicator appears for nonzero values only. The
  // two bit rates below follow their own flags in the same way.
  if (p.i_constant_frame_rate_info_idc) point["frame_rate_indicator"] = p.i_frame_rate_indicator;
  if (p.b_avg_bit_rate_info_flag) point["avg_bit_rate"] = p.i_avg_bit_rate;
  if (p.b_max_bit_rate_info_flag) point["max_bit_rate"] = p.i_max_bit_rate;
  return point;
}

}  // namespace

Json fields_of(const sectab_hevc_operation_point_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  Json ptl = Json::array();
  // Each row is written whole as hex. sizeof gives the row's length in bytes, which holds only
  // while a row is an array of bytes and not a pointer.
  for (size_t i = 0; i < std::min<size_t>(r.i_num_ptl, std::size(r.p_profile_tier_level_info)); ++i)
    ptl.push_back(hex_json(r.p_profile_tier_level_info[i], sizeof r.p_profile_tier_level_info[i]));
  f["profile_tier_level_info"] = std::move(ptl);
  Json points = Json::array();
  for (size_t i = 0;
       i < std::min<size_t>(r.i_operation_points_count, std::size(r.p_operation_points)); ++i)
    points.push_back(operation_point_json(r.p_operation_points[i]));
  f["operation_points"] = std::move(points);
  return f;
}

}  // namespace zddump::fields
