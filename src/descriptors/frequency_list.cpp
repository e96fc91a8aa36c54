// Frequency list descriptor (0x62, ETSI EN 300 468 6.2.17): the other frequencies a
// transport stream is carried on. Satellite and cable frequencies are eight BCD digits and
// are converted to binary; terrestrial ones are already binary, in units of 10 Hz.
#include <zederi9/descriptors/frequency_list.h>

#include "internal/codec.h"

namespace {

struct FrequencyList {
  static constexpr uint8_t kTag = 0x62;
  using Record = sectab_frequency_list_dr_t;
  static constexpr uint8_t kSatellite = 1;
  static constexpr uint8_t kCable = 2;

  static bool accepts(zd::Reader payload) {
    return payload.size() >= 1 && (payload.size() - 1) % 4 == 0;
  }
  static bool parse(zd::Reader& in, Record& r) {
    r.i_coding_type = static_cast<uint8_t>(in.u8() & 0x03);                // bits 7..2 reserved
    r.i_number_of_frequencies = static_cast<uint8_t>(in.remaining() / 4);  // at most 63
    const bool bcd = r.i_coding_type == kSatellite || r.i_coding_type == kCable;
    for (uint8_t i = 0; i < r.i_number_of_frequencies; ++i) {
      const uint32_t frequency = in.u32();
      r.p_center_frequencies[i] = bcd ? sectab_Bcd8ToUint32(frequency) : frequency;
    }
    return !in.failed();
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_frequency_list_dr_t* sectab_DecodeFrequencyListDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<FrequencyList>(p_descriptor);
}

SECTAB_API uint32_t sectab_Bcd8ToUint32(uint32_t i_bcd) {
  uint32_t value = 0;
  uint32_t weight = 1;
  for (int digit = 0; digit < 8; ++digit) {
    value += (i_bcd & 0x0Fu) * weight;  // a nibble above 9 counts its value
    i_bcd >>= 4;
    weight *= 10;
  }
  return value;
}

}  // extern "C"
