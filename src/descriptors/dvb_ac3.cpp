// AC-3 descriptor of DVB (0x6A, ETSI EN 300 468 annex D.3): four flags, the bytes they announce
// (component_type, bsid, mainid, asvc), then additional info.
#include <zederi9/descriptors/dvb_ac3.h>

#include "descriptors/ac3_flags.h"

namespace {

using Record = sectab_dvb_ac3_dr_t;

constexpr std::array<zd::ac3::Flag<Record>, 4> kFlags{{
    {&Record::b_component_type_flag, &Record::i_component_type},
    {&Record::b_bsid_flag, &Record::i_bsid},
    {&Record::b_mainid_flag, &Record::i_mainid},
    {&Record::b_asvc_flag, &Record::i_asvc},
}};

struct DvbAc3 : zd::ac3::FlaggedBytes<Record, kFlags> {
  static constexpr uint8_t kTag = 0x6A;
};

}  // namespace

extern "C" {

SECTAB_API sectab_dvb_ac3_dr_t* sectab_DecodeDvbAc3Dr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<DvbAc3>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenDvbAc3Dr(sectab_dvb_ac3_dr_t* p_decoded,
                                                   bool b_duplicate) {
  return zd::generate<DvbAc3>(p_decoded, b_duplicate);
}

}  // extern "C"
