// Terrestrial delivery system descriptor (0x5A, ETSI EN 300 468 6.2.13.4): the DVB-T tuning
// parameters of a transport stream.
#include <zederi9/descriptors/terrestrial_delivery.h>

#include "internal/codec.h"

namespace {

struct TerrDelivSys {
  static constexpr uint8_t kTag = 0x5A;
  using Record = sectab_terr_deliv_sys_dr_t;

  // Only the first 7 bytes are read; the 4 reserved bytes after them may be absent.
  static bool accepts(zd::Reader payload) { return payload.size() >= 7; }
  static uint8_t field(uint32_t byte, unsigned hi, unsigned lo) {
    return static_cast<uint8_t>(zd::bits(byte, hi, lo));
  }
  static bool parse(zd::Reader& in, Record& r) {
    r.i_centre_frequency = in.u32();
    const uint8_t b4 = in.u8();
    r.i_bandwidth = field(b4, 7, 5);
    r.i_priority = field(b4, 4, 4);
    r.i_time_slice_indicator = field(b4, 3, 3);
    r.i_mpe_fec_indicator = field(b4, 2, 2);
    const uint8_t b5 = in.u8();
    r.i_constellation = field(b5, 7, 6);
    r.i_hierarchy_information = field(b5, 5, 3);
    r.i_code_rate_hp_stream = field(b5, 2, 0);
    const uint8_t b6 = in.u8();
    r.i_code_rate_lp_stream = field(b6, 7, 5);
    r.i_guard_interval = field(b6, 4, 3);
    r.i_transmission_mode = field(b6, 2, 1);
    r.i_other_frequency_flag = field(b6, 0, 0);
    return !in.failed();
  }

  static int length(const Record&) { return 11; }
  // The leading field of each byte is shifted unmasked; the others are masked to their width.
  static void write(zd::Writer& out, const Record& r) {
    out.put32(r.i_centre_frequency);
    out.put8(static_cast<uint32_t>(r.i_bandwidth) << 5 | (r.i_priority & 1u) << 4 |
             (r.i_time_slice_indicator & 1u) << 3 | (r.i_mpe_fec_indicator & 1u) << 2 | 0x03u);
    out.put8(static_cast<uint32_t>(r.i_constellation) << 6 | (r.i_hierarchy_information & 7u) << 3 |
             (r.i_code_rate_hp_stream & 7u));
    out.put8(static_cast<uint32_t>(r.i_code_rate_lp_stream) << 5 | (r.i_guard_interval & 3u) << 3 |
             (r.i_transmission_mode & 3u) << 1 | (r.i_other_frequency_flag & 1u));
    out.put32(0xFFFFFFFFu);  // reserved_future_use
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_terr_deliv_sys_dr_t* sectab_DecodeTerrDelivSysDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<TerrDelivSys>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenTerrDelivSysDr(sectab_terr_deliv_sys_dr_t* p_decoded,
                                                         bool b_duplicate) {
  return zd::generate<TerrDelivSys>(p_decoded, b_duplicate);
}

}  // extern "C"
