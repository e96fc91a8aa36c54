// How tables attached under the demultiplexer reach it from a handle.
#pragma once

#include <zederi9/demux.h>

namespace zd {

// The handle's decoder as a demultiplexer, or null when the handle has none or carries
// another kind of decoder (a table decoder attached directly).
inline sectab_demux_t* demux_of(sectab_t* h) noexcept {
  if (h == nullptr || h->p_decoder == nullptr) return nullptr;
  if (h->p_decoder->pf_gather != &sectab_Demux) return nullptr;
  return reinterpret_cast<sectab_demux_t*>(h->p_decoder);
}

}  // namespace zd
