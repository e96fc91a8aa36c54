// Satellite delivery system descriptor (0x43, ETSI EN 300 468). Frequency, orbital position and
// symbol rate stay BCD, as on the wire.
#include <zederi9/descriptors/satellite_delivery.h>

#include "internal/codec.h"

namespace {

struct SatDelivSys {
  static constexpr uint8_t kTag = 0x43;
  using Record = sectab_sat_deliv_sys_dr_t;

  // Only the first 11 bytes are read.
  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 11; }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    record.i_frequency = in.u32();
    record.i_orbital_position = in.u16();
    const uint32_t flags = in.u8();
    record.i_west_east_flag = static_cast<uint8_t>(zd::bits(flags, 7, 7));
    record.i_polarization = static_cast<uint8_t>(zd::bits(flags, 6, 5));
    record.i_roll_off = static_cast<uint8_t>(zd::bits(flags, 4, 3));
    record.i_modulation_system = static_cast<uint8_t>(zd::bits(flags, 2, 2));
    record.i_modulation_type = static_cast<uint8_t>(zd::bits(flags, 1, 0));
    const uint32_t rate = in.u32();  // symbol_rate (28 bits), FEC_inner (4 bits)
    record.i_symbol_rate = rate >> 4;
    record.i_fec_inner = static_cast<uint8_t>(rate & 0x0F);
    return !in.failed();
  }
  static int length(const Record&) noexcept { return 11; }
  // Each sub-byte field is masked to its width; the symbol rate keeps its 28 bits.
  static void write(zd::Writer& out, const Record& record) noexcept {
    out.put32(record.i_frequency);
    out.put16(record.i_orbital_position);
    out.put8((record.i_west_east_flag & 1u) << 7 | (record.i_polarization & 3u) << 5 |
             (record.i_roll_off & 3u) << 3 | (record.i_modulation_system & 1u) << 2 |
             (record.i_modulation_type & 3u));
    out.put32(record.i_symbol_rate << 4 | (record.i_fec_inner & 0x0Fu));
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_sat_deliv_sys_dr_t* sectab_DecodeSatDelivSysDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<SatDelivSys>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenSatDelivSysDr(sectab_sat_deliv_sys_dr_t* p_decoded,
                                                        bool b_duplicate) {
  return zd::generate<SatDelivSys>(p_decoded, b_duplicate);
}

}  // extern "C"
