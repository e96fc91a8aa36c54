// Section buffers kept by the demultiplexer of a PID for reuse.
//
// A demultiplexed PID (an EIT schedule above all) carries a stream of sections of up to 4 KB,
// each reassembled into a buffer of the decoder's maximum size and then released: at once when
// it repeats a delivered version or belongs to no attached sub-table, after delivery otherwise.
// The sections that the library itself releases there are kept by the demultiplexer (a few,
// p_spare_sections) and handed to the reassembler again, zero-filled as new ones: a receiver in
// the steady state then allocates nothing per section, and the allocator is spared the large
// requests that, between the small records of decoded tables, cost it the most.
#pragma once

#include <zederi9/demux.h>

namespace zd {

// One EIT schedule segment of sections.
inline constexpr int kSpareSections = 8;

// A section for the reassembler of decoder d, as sectab_NewPSISection(d->i_section_max_size)
// makes it: a spare of the demultiplexer when d is one and keeps a spare large enough.
sectab_psi_section_t* new_section(sectab_decoder_t* d) noexcept;

// Releases a chain of sections owned by the library's own code on handle h: the demultiplexer
// of h keeps them while it has room, the rest are released.
void release_sections(sectab_t* h, sectab_psi_section_t* chain) noexcept;

// Releases the spares of a demultiplexer that is being detached.
void release_spares(sectab_demux_t* demux) noexcept;

}  // namespace zd
