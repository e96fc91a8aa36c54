// The target background grid descriptor (ISO/IEC 13818-1 2.6.12, tag 0x07): a 14-bit
// horizontal and vertical size and a 4-bit pel aspect ratio in four bytes.
#include <zederi9/descriptors/target_background_grid.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Grid = sectab_target_bg_grid_dr_t;

struct TargetBackgroundGrid
    : zd::mpeg::Fields14x14x4<Grid, &Grid::i_horizontal_size, &Grid::i_vertical_size,
                              &Grid::i_pel_aspect_ratio> {
  static constexpr uint8_t kTag = 0x07;
};

}  // namespace

extern "C" {

SECTAB_API sectab_target_bg_grid_dr_t* sectab_DecodeTargetBgGridDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<TargetBackgroundGrid>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenTargetBgGridDr(sectab_target_bg_grid_dr_t* p_decoded,
                                                         bool b_duplicate) {
  return zd::generate<TargetBackgroundGrid>(p_decoded, b_duplicate);
}

}  // extern "C"
