// The ATSC PSIP sections of the sample, laid out on the tables of ATSC A/65 by the sample
// itself (the library decodes these tables but has no generators for them). Each table is one
// section, finished (header bytes and CRC_32) by sectab_BuildPSISection.
#pragma once

#include "sample_model.h"

namespace zdsample {

Sections psip_sections(sectab_t* p_sectab, const AtscMgt& mgt);
Sections psip_sections(sectab_t* p_sectab, const AtscVct& vct);
Sections psip_sections(sectab_t* p_sectab, const AtscStt& stt);
Sections psip_sections(sectab_t* p_sectab, const AtscEit& eit);
Sections psip_sections(sectab_t* p_sectab, const AtscEtt& ett);
Sections psip_sections(sectab_t* p_sectab, const AtscRrt& rrt);
Sections psip_sections(sectab_t* p_sectab, const CableAlert& alert);

// The number of bytes of a chain of sections, as the MGT's number_bytes counts them.
uint32_t chain_bytes(const sectab_psi_section_t* chain);

}  // namespace zdsample
