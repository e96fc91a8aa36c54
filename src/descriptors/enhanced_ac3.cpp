// Enhanced AC-3 descriptor (0x7A, ETSI EN 300 468 annex D.5): eight flags, the bytes seven of
// them announce (component_type, bsid, mainid, asvc, three substreams; mixinfoexists announces
// none), then additional info.
#include <zederi9/descriptors/enhanced_ac3.h>

#include "descriptors/ac3_flags.h"

namespace {

using Record = sectab_enhanced_ac3_dr_t;

constexpr std::array<zd::ac3::Flag<Record>, 8> kFlags{{
    {&Record::b_component_type_flag, &Record::i_component_type},
    {&Record::b_bsid_flag, &Record::i_bsid},
    {&Record::b_mainid_flag, &Record::i_mainid},
    {&Record::b_asvc_flag, &Record::i_asvc},
    {&Record::b_mixinfoexists, nullptr},
    {&Record::b_substream1_flag, &Record::i_substream1},
    {&Record::b_substream2_flag, &Record::i_substream2},
    {&Record::b_substream3_flag, &Record::i_substream3},
}};

struct EnhancedAc3 : zd::ac3::FlaggedBytes<Record, kFlags> {
  static constexpr uint8_t kTag = 0x7A;
};

}  // namespace

extern "C" {

SECTAB_API sectab_enhanced_ac3_dr_t* sectab_DecodeEnhancedAc3Dr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<EnhancedAc3>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenEnhancedAc3Dr(sectab_enhanced_ac3_dr_t* p_decoded,
                                                        bool b_duplicate) {
  return zd::generate<EnhancedAc3>(p_decoded, b_duplicate);
}

}  // extern "C"
