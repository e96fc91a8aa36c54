// Cable delivery system descriptor (0x44, ETSI EN 300 468). Frequency and symbol rate stay BCD,
// as on the wire.
#include <zederi9/descriptors/cable_delivery.h>

#include "internal/codec.h"

namespace {

struct CableDelivSys {
  static constexpr uint8_t kTag = 0x44;
  using Record = sectab_cable_deliv_sys_dr_t;

  // Only the first 11 bytes are read.
  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 11; }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    record.i_frequency = in.u32();
    record.i_fec_outer = static_cast<uint8_t>(in.u16() & 0x0F);  // behind 12 reserved bits
    record.i_modulation = in.u8();
    const uint32_t rate = in.u32();  // symbol_rate (28 bits), FEC_inner (4 bits)
    record.i_symbol_rate = rate >> 4;
    record.i_fec_inner = static_cast<uint8_t>(rate & 0x0F);
    return !in.failed();
  }
  static int length(const Record&) noexcept { return 11; }
  // The twelve bits before FEC_outer are written as 0.
  static void write(zd::Writer& out, const Record& record) noexcept {
    out.put32(record.i_frequency);
    out.put16(record.i_fec_outer & 0x0Fu);
    out.put8(record.i_modulation);
    out.put32(record.i_symbol_rate << 4 | (record.i_fec_inner & 0x0Fu));
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_cable_deliv_sys_dr_t* sectab_DecodeCableDelivSysDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<CableDelivSys>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenCableDelivSysDr(sectab_cable_deliv_sys_dr_t* p_decoded,
                                                          bool b_duplicate) {
  return zd::generate<CableDelivSys>(p_decoded, b_duplicate);
}

}  // extern "C"
