// C2 delivery system descriptor (0x7F extension 0x0D, ETSI EN 300 468 6.4.6.1): PLP, data
// slice, tuning frequency and its type, symbol duration and guard interval.
#include <zederi9/descriptors/c2_delivery_system.h>

#include "descriptors/extension_tags.h"

namespace {

// Handles the seven fixed bytes behind the extension tag: two ids, a 32-bit frequency and one byte
// packed with three fields. The Codec alias below joins this layout to the extension tag, and the
// exported functions go through that alias rather than this struct.
struct C2DeliverySystem {
  static constexpr uint8_t kExtensionTag = zd::extension::kC2DeliverySystem;
  using Record = sectab_c2_delivery_system_dr_t;

  // The size excludes the extension tag: 1 + 1 + 4 + 1 bytes.
  static bool accepts(zd::Reader selector) noexcept { return selector.size() == 7; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_plp_id = in.u8();
    r.i_data_slice_id = in.u8();
    // Stored as read, with no scaling; its unit depends on the type field taken from the next
    // byte.
    r.i_c2_system_tuning_frequency = in.u32();
    const uint8_t b = in.u8();
    r.i_c2_system_tuning_frequency_type = static_cast<uint8_t>(zd::bits(b, 7, 6));
    r.i_active_ofdm_symbol_duration = static_cast<uint8_t>(zd::bits(b, 5, 3));
    r.i_guard_interval = static_cast<uint8_t>(zd::bits(b, 2, 0));
    return !in.failed();
  }
  static int length(const Record&) noexcept { return 7; }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(r.i_plp_id);
    out.put8(r.i_data_slice_id);
    out.put32(r.i_c2_system_tuning_frequency);
    // Packs 2 + 3 + 3 bits, the reverse of parse: type 1, duration 1 and guard interval 2 give
    // 0x40 | 0x08 | 0x02 = 0x4A.
    out.put8(uint32_t{r.i_c2_system_tuning_frequency_type} << 6 |
             uint32_t{r.i_active_ofdm_symbol_duration} << 3 | r.i_guard_interval);
  }
};

using Codec = zd::extension::Codec<C2DeliverySystem>;

}  // namespace

extern "C" {

SECTAB_API sectab_c2_delivery_system_dr_t* sectab_DecodeC2DeliverySystemDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenC2DeliverySystemDr(
    sectab_c2_delivery_system_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
