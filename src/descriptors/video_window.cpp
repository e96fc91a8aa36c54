// The video window descriptor (ISO/IEC 13818-1 2.6.14, tag 0x08): a 14-bit horizontal and
// vertical offset and a 4-bit window priority in four bytes.
#include <zederi9/descriptors/video_window.h>

#include "descriptors/mpeg_fields.h"

namespace {

using Window = sectab_vwindow_dr_t;

struct VideoWindow
    : zd::mpeg::Fields14x14x4<Window, &Window::i_horizontal_offset, &Window::i_vertical_offset,
                              &Window::i_window_priority> {
  static constexpr uint8_t kTag = 0x08;
};

}  // namespace

extern "C" {

SECTAB_API sectab_vwindow_dr_t* sectab_DecodeVWindowDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<VideoWindow>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenVWindowDr(sectab_vwindow_dr_t* p_decoded,
                                                    bool b_duplicate) {
  return zd::generate<VideoWindow>(p_decoded, b_duplicate);
}

}  // extern "C"
