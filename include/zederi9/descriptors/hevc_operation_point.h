/** @file
 * zederi9: the HEVC operation point descriptor (tag 0x3F, extension 0x05, ISO/IEC 13818-1).
 */
#ifndef ZEDERI9_DESCRIPTORS_HEVC_OPERATION_POINT_H
#define ZEDERI9_DESCRIPTORS_HEVC_OPERATION_POINT_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One elementary stream of an operation point. */
typedef struct sectab_hevc_operation_point_es_s {
  bool b_prepend_dependencies; /**< prepend_dependencies */
  uint8_t i_es_reference;      /**< ES_reference, 6 bits */
} sectab_hevc_operation_point_es_t;

/** One layer of an operation point. */
typedef struct sectab_hevc_operation_point_layer_s {
  bool b_necessary_layer_flag; /**< necessary_layer_flag */
  bool b_output_layer_flag;    /**< output_layer_flag */
  uint8_t i_ptl_ref_idx;       /**< ptl_ref_idx, 6 bits: an index into the profile, tier and
                                    level list */
} sectab_hevc_operation_point_layer_t;

/** One operation point: its output layer set, its streams and layers, its frame and bit rates. */
typedef struct sectab_hevc_operation_point_s {
  uint8_t i_target_ols;                             /**< target_ols */
  uint8_t i_es_count;                               /**< ES_count */
  sectab_hevc_operation_point_es_t p_es[64];        /**< the ES_count streams */
  uint8_t i_num_es_in_op;                           /**< numEsInOp, 6 bits */
  sectab_hevc_operation_point_layer_t p_layers[63]; /**< the numEsInOp layers */
  bool b_avg_bit_rate_info_flag;                    /**< avg_bit_rate_info_flag */
  bool b_max_bit_rate_info_flag;                    /**< max_bit_rate_info_flag */
  uint8_t i_constant_frame_rate_info_idc;           /**< constant_frame_rate_info_idc, 2 bits */
  uint8_t i_applicable_temporal_id;                 /**< applicable_temporal_id, 3 bits */
  uint16_t i_frame_rate_indicator;                  /**< frame_rate_indicator, 12 bits (when
                                                         i_constant_frame_rate_info_idc is not 0) */
  uint32_t i_avg_bit_rate;                          /**< avg_bit_rate, 24 bits (when its flag is
                                                         set) */
  uint32_t i_max_bit_rate;                          /**< max_bit_rate, 24 bits (when its flag is
                                                         set) */
} sectab_hevc_operation_point_t;

/** The operation points of a layered HEVC stream: the profile, tier and level entries they refer
 * to, then each point. Allocated zero-filled. */
typedef struct sectab_hevc_operation_point_dr_s {
  uint8_t i_num_ptl;                         /**< num_ptl, 6 bits */
  uint8_t p_profile_tier_level_info[21][12]; /**< profile_tier_level_info, 96 bits each */
  uint8_t i_operation_points_count;          /**< operation_points_count */
  sectab_hevc_operation_point_t p_operation_points[63]; /**< the operation points */
} sectab_hevc_operation_point_dr_t;

/** The decoded record of a descriptor with tag 0x3F and extension tag 0x05, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, a payload
 * that ends inside a field or goes on after the last operation point, an operation point with more
 * than 64 streams, or out of memory (the payload bounds the other counts below the array sizes).
 * The reserved bits are not part of the record. */
SECTAB_API sectab_hevc_operation_point_dr_t* sectab_DecodeHevcOperationPointDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag and the fields in their order, the optional ones where their flag or
 * i_constant_frame_rate_info_idc announces them (reserved bits written as 1, values kept to their
 * bits). Null when a count exceeds its array (21 profile entries, 63 operation points, 64 streams,
 * 63 layers), when the payload would exceed 255 bytes, or out of memory. When b_duplicate is true,
 * a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenHevcOperationPointDr(
    sectab_hevc_operation_point_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
