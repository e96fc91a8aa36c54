// The fields of the ISO/IEC 13818-1 descriptors of AVC, HEVC and MPEG-4 and AAC audio
// (descriptor_fields.h).
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "descriptor_fields.h"

namespace zddump::fields {

namespace {

// profile_idc of ITU-T H.264 annex A.
constexpr Label kAvcProfile[] = {
    {66, "Baseline"},
    {77, "Main"},
    {88, "Extended"},
    {100, "High"},
    {110, "High 10"},
    {122, "High 4:2:2"},
    {244, "High 4:4:4 Predictive"},
};

// general_profile_idc of ITU-T H.265 annex A.
constexpr Label kHevcProfile[] = {
    {1, "Main"},
    {2, "Main 10"},
    {3, "Main Still Picture"},
    {4, "format range extensions"},
    {5, "high throughput"},
    {9, "screen content coding"},
};

// general_level_idc of ITU-T H.265: 30 times the level number.
constexpr Label kHevcLevel[] = {
    {30, "1"},  {60, "2"},    {63, "2.1"},  {90, "3"},  {93, "3.1"},  {120, "4"},   {123, "4.1"},
    {150, "5"}, {153, "5.1"}, {156, "5.2"}, {180, "6"}, {183, "6.1"}, {186, "6.2"},
};

// Used by both the HEVC and the VVC overload below, so a changed label shows in the output of
// both.
constexpr Label kHdrWcg[] = {{0, "SDR"}, {1, "WCG only"}, {2, "HDR and WCG"}, {3, "no indication"}};

// MPEG-2 AAC profiles (ISO/IEC 13818-7).
constexpr Label kAacProfile[] = {{0, "Main"}, {1, "LC"}, {2, "SSR"}};

}  // namespace

// As in the other overloads here, the descriptor argument is unnamed because the result comes from
// the decoded struct alone. The profile and level byte goes out as a bare number, without a label.
Json fields_of(const sectab_mpeg4_audio_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["MPEG-4_audio_profile_and_level"] = r.i_mpeg4_audio_profile_and_level;
  return f;
}

// The profile label comes from profile_idc alone. The constraint flags are written one by one and
// never alter it, so a 66 is labelled Baseline whichever of them are set.
Json fields_of(const sectab_avc_video_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["profile_idc"] = enumerated(r.i_profile_idc, kAvcProfile);
  f["constraint_set0_flag"] = r.b_constraint_set0_flag;
  f["constraint_set1_flag"] = r.b_constraint_set1_flag;
  f["constraint_set2_flag"] = r.b_constraint_set2_flag;
  f["constraint_set3_flag"] = r.b_constraint_set3_flag;
  f["constraint_set4_flag"] = r.b_constraint_set4_flag;
  f["constraint_set5_flag"] = r.b_constraint_set5_flag;
  f["AVC_compatible_flags"] = r.i_avc_compatible_flags;
  // level_idc is ten times the level number.
  char level[16];
  // Quotient and remainder by ten give the two parts: 31 becomes "3.1" and 40 becomes "4.0". The u
  // suffixes keep the arguments unsigned, as %u requires, and snprintf cuts the text short rather
  // than run past the buffer.
  std::snprintf(level, sizeof level, "%u.%u", r.i_level_idc / 10u, r.i_level_idc % 10u);
  f["level_idc"] = enum_json(r.i_level_idc, level);
  f["AVC_still_present"] = r.b_avc_still_present;
  f["AVC_24_hour_picture_flag"] = r.b_avc_24_hour_picture_flag;
  f["frame_packing_SEI_not_present_flag"] = r.b_frame_packing_sei_not_present_flag;
  return f;
}

namespace {

// The timing part that the AVC and HEVC timing and HRD descriptors share.
template <class R>
Json timing_fields(const R& r) {
  // R needs only the member names used here, which is how the AVC and HEVC structs share one body.
  // Renaming one of these members in either struct stops that instantiation from compiling.
  Json f;
  f["hrd_management_valid_flag"] = r.b_hrd_management_valid_flag;
  f["picture_and_timing_info_present"] = r.b_picture_and_timing_info_present;
  // The timing values appear only when the descriptor says it carries them, so a reader can tell
  // an absent value from a real zero.
  if (r.b_picture_and_timing_info_present) {
    f["90kHz_flag"] = r.b_90khz_flag;
    // With the flag set the time base is 90 kHz and needs no ratio. Otherwise N/K scales the 27
    // MHz system clock: N = 1 and K = 300 would again give 90 kHz.
    if (!r.b_90khz_flag) {
      f["N"] = r.i_n;
      f["K"] = r.i_k;
    }
    // Outside the inner test on purpose: the tick length applies with either setting of
    // 90kHz_flag.
    f["num_units_in_tick"] = r.i_num_units_in_tick;
  }
  return f;
}

}  // namespace

// Starts from the object that timing_fields() returns and adds the AVC flags to it; the HEVC
// counterpart at the end of the file does the same with its own.
Json fields_of(const sectab_avc_timing_hrd_dr_t& r, const sectab_descriptor_t&) {
  Json f = timing_fields(r);
  f["fixed_frame_rate_flag"] = r.b_fixed_frame_rate_flag;
  f["temporal_poc_flag"] = r.b_temporal_poc_flag;
  f["picture_to_display_conversion_flag"] = r.b_picture_to_display_conversion_flag;
  return f;
}

// Only the profile goes through a label table; the channel configuration and the additional
// information stay plain numbers.
Json fields_of(const sectab_mpeg2_aac_audio_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["MPEG-2_AAC_profile"] = enumerated(r.i_mpeg2_aac_profile, kAacProfile);
  f["MPEG-2_AAC_channel_configuration"] = r.i_mpeg2_aac_channel_configuration;
  f["MPEG-2_AAC_additional_information"] = r.i_mpeg2_aac_additional_information;
  return f;
}

Json fields_of(const sectab_hevc_video_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["profile_space"] = r.i_profile_space;
  // The number and its name are passed together, 0 with "Main" and 1 with "High". The VVC overload
  // writes its tier flag without a name.
  f["tier_flag"] = enum_json(r.b_tier_flag, r.b_tier_flag ? "High" : "Main");
  f["profile_idc"] = enumerated(r.i_profile_idc, kHevcProfile);
  f["profile_compatibility_indication"] = r.i_profile_compatibility_indication;
  f["progressive_source_flag"] = r.b_progressive_source_flag;
  f["interlaced_source_flag"] = r.b_interlaced_source_flag;
  f["non_packed_constraint_flag"] = r.b_non_packed_constraint_flag;
  f["frame_only_constraint_flag"] = r.b_frame_only_constraint_flag;
  // Written as one number, not split into flags. A 44-bit value is below the 53 bits that a double
  // holds exactly, so JSON readers that store numbers as doubles lose nothing.
  f["copied_44bits"] = r.i_copied_44bits;
  // Looked up, not computed as for AVC: 123 is level 4.1 here, where a split by ten would give
  // 12.3.
  f["level_idc"] = enumerated(r.i_level_idc, kHevcLevel);
  f["temporal_layer_subset_flag"] = r.b_temporal_layer_subset_flag;
  f["HEVC_still_present_flag"] = r.b_hevc_still_present_flag;
  f["HEVC_24hr_picture_present_flag"] = r.b_hevc_24hr_picture_present_flag;
  f["sub_pic_hrd_params_not_present_flag"] = r.b_sub_pic_hrd_params_not_present_flag;
  f["HDR_WCG_idc"] = enumerated(r.i_hdr_wcg_idc, kHdrWcg);
  // The two temporal ids have a meaning only for a temporal subset; without the flag their keys
  // are left out rather than written as zero.
  if (r.b_temporal_layer_subset_flag) {
    f["temporal_id_min"] = r.i_temporal_id_min;
    f["temporal_id_max"] = r.i_temporal_id_max;
  }
  return f;
}

namespace {

// general_profile_idc of ITU-T H.266 annex A.
constexpr Label kVvcProfile[] = {
    {1, "Main 10"},
    {17, "Multilayer Main 10"},
    {33, "Main 10 4:4:4"},
    {49, "Multilayer Main 10 4:4:4"},
    {65, "Main 10 Still Picture"},
    {97, "Main 10 4:4:4 Still Picture"},
};

// general_level_idc of ITU-T H.266: 16 times the major level number plus 3 times the minor.
constexpr Label kVvcLevel[] = {
    {16, "1"}, {32, "2"},   {35, "2.1"}, {48, "3"}, {51, "3.1"}, {64, "4"},    {67, "4.1"},
    {80, "5"}, {83, "5.1"}, {86, "5.2"}, {96, "6"}, {99, "6.1"}, {102, "6.2"},
};

}  // namespace

Json fields_of(const sectab_vvc_video_dr_t& r, const sectab_descriptor_t&) {
  Json f;
  f["profile_idc"] = enumerated(r.i_profile_idc, kVvcProfile);
  f["tier_flag"] = r.b_tier_flag;
  Json sub_profiles = Json::array();
  // The count comes from the descriptor, so it is capped at the room in the array: a larger count
  // stops at the last element. The explicit size_t lets std::min take two operands of different
  // types.
  for (size_t i = 0; i < std::min<size_t>(r.i_num_sub_profiles, std::size(r.p_sub_profile_idc));
       ++i)
    sub_profiles.push_back(r.p_sub_profile_idc[i]);
  // Set even when the list is empty, so a descriptor without sub-profiles shows an empty array and
  // not a missing key.
  f["sub_profile_idc"] = std::move(sub_profiles);
  f["progressive_source_flag"] = r.b_progressive_source_flag;
  f["interlaced_source_flag"] = r.b_interlaced_source_flag;
  f["non_packed_constraint_flag"] = r.b_non_packed_constraint_flag;
  f["frame_only_constraint_flag"] = r.b_frame_only_constraint_flag;
  // 67 is 16 * 4 + 3 * 1, level 4.1. The HEVC table has no entry for 67, so the two level tables
  // cannot stand in for each other.
  f["level_idc"] = enumerated(r.i_level_idc, kVvcLevel);
  f["temporal_layer_subset_flag"] = r.b_temporal_layer_subset_flag;
  f["VVC_still_present_flag"] = r.b_vvc_still_present_flag;
  f["VVC_24hr_picture_present_flag"] = r.b_vvc_24hr_picture_present_flag;
  f["HDR_WCG_idc"] = enumerated(r.i_hdr_wcg_idc, kHdrWcg);
  f["video_properties_tag"] = r.i_video_properties_tag;
  if (r.b_temporal_layer_subset_flag) {
    f["temporal_id_min"] = r.i_temporal_id_min;
    f["temporal_id_max"] = r.i_temporal_id_max;
  }
  return f;
}

Json fields_of(const sectab_hevc_timing_hrd_dr_t& r, const sectab_descriptor_t&) {
  Json f = timing_fields(r);
  f["target_schedule_idx_not_present_flag"] = r.b_target_schedule_idx_not_present_flag;
  // The flag is a negative one: the index is written when the flag is false and left out when it
  // is true.
  if (!r.b_target_schedule_idx_not_present_flag) f["target_schedule_idx"] = r.i_target_schedule_idx;
  return f;
}

}  // namespace zddump::fields
