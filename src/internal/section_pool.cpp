#include "internal/section_pool.h"

#include <cstring>

#include "internal/demux_access.h"

#if defined(__GLIBC__)
#include <malloc.h>
#define ZD_HAS_USABLE_SIZE 1
#else
#define ZD_HAS_USABLE_SIZE 0
#endif

namespace zd {

namespace {

// A spare is reused only when its buffer holds `size` bytes. A section that reaches a gather
// function need not come from the reassembler (a caller may hand sectab_Demux its own), so the
// size is asked of the allocator that every released buffer comes from; where it cannot be
// asked, nothing is kept.
bool holds(const sectab_psi_section_t& s, int size) noexcept {
#if ZD_HAS_USABLE_SIZE
  return s.p_data != nullptr && size > 0 &&
         malloc_usable_size(s.p_data) >= static_cast<size_t>(size);
#else
  (void)s, (void)size;
  return false;
#endif
}

}  // namespace

sectab_psi_section_t* new_section(sectab_decoder_t* d) noexcept {
  if (d->pf_gather == &sectab_Demux) {
    auto* demux = reinterpret_cast<sectab_demux_t*>(d);
    while (sectab_psi_section_t* s = demux->p_spare_sections) {
      demux->p_spare_sections = s->p_next;
      s->p_next = nullptr;
      if (!holds(*s, d->i_section_max_size)) {
        sectab_DeletePSISections(s);
        continue;
      }
      uint8_t* data = s->p_data;
      std::memset(data, 0, static_cast<size_t>(d->i_section_max_size));
      *s = sectab_psi_section_t{};
      s->p_data = data;
      s->p_payload_end = data;
      return s;
    }
  }
  return sectab_NewPSISection(d->i_section_max_size);
}

void release_sections(sectab_t* h, sectab_psi_section_t* chain) noexcept {
  sectab_demux_t* demux = ZD_HAS_USABLE_SIZE ? demux_of(h) : nullptr;
  if (demux == nullptr) {
    sectab_DeletePSISections(chain);
    return;
  }
  int kept = 0;
  for (const sectab_psi_section_t* s = demux->p_spare_sections; s != nullptr; s = s->p_next) ++kept;
  while (chain != nullptr) {
    sectab_psi_section_t* next = chain->p_next;
    if (kept < kSpareSections && chain->p_data != nullptr) {
      chain->p_next = demux->p_spare_sections;
      demux->p_spare_sections = chain;
      ++kept;
    } else {
      chain->p_next = nullptr;
      sectab_DeletePSISections(chain);
    }
    chain = next;
  }
}

void release_spares(sectab_demux_t* demux) noexcept {
  sectab_DeletePSISections(demux->p_spare_sections);
  demux->p_spare_sections = nullptr;
}

}  // namespace zd
