// Time-shifted service descriptor of ATSC (0xA2, ATSC A/65 6.9.6): three reserved bits and
// number_of_services, then per service six reserved bits and time_shift (10), four reserved bits
// and major_channel_number (10), minor_channel_number (10).
#include <zederi9/descriptors/atsc_time_shifted_service.h>

#include <iterator>

#include "internal/codec.h"

namespace {

// Translates between the payload and an array of services of five bytes each. The count in the
// first byte fixes the whole size, so accepts compares it with the payload and parse can then loop
// by the count alone. Reserved bits are masked off on reading and written as ones.
struct AtscTimeShiftedService {
  static constexpr uint8_t kTag = 0xA2;
  using Record = sectab_atsc_time_shifted_service_dr_t;
  static constexpr size_t kMaxServices = std::size(Record{}.p_services);
  static constexpr size_t kServiceBytes = 5;

  static bool accepts(zd::Reader payload) noexcept {
    // The size must match exactly, with no bytes left over: a first byte of 0xE2 means two
    // services and needs 11 bytes, and a count of 0 needs just that one byte.
    return payload.has(1) && payload.size() == 1 + kServiceBytes * (payload.peek() & 0x1Fu);
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_number_of_services = in.u8() & 0x1F;
    for (int i = 0; i < r.i_number_of_services; ++i) {
      sectab_atsc_time_shifted_service_t& s = r.p_services[i];
      s.i_time_shift = in.u16() & 0x03FF;
      // The two ten-bit channel numbers straddle byte borders, so they are read as one 24-bit
      // value and shifted apart.
      const uint32_t channels = in.u24();
      s.i_major_channel_number = static_cast<uint16_t>((channels >> 10) & 0x03FF);
      s.i_minor_channel_number = static_cast<uint16_t>(channels & 0x03FF);
    }
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    if (r.i_number_of_services > kMaxServices) return -1;
    return static_cast<int>(1 + kServiceBytes * r.i_number_of_services);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(0xE0u | r.i_number_of_services);
    for (int i = 0; i < r.i_number_of_services; ++i) {
      const sectab_atsc_time_shifted_service_t& s = r.p_services[i];
      out.put16(0xFC00u | (s.i_time_shift & 0x03FFu));
      // Major 7 and minor 1 give 0xF00000 | 0x1C00 | 1 = 0xF01C01. The masks keep a larger number
      // out of its neighbour's bits.
      out.put24(0xF00000u | uint32_t{s.i_major_channel_number & 0x03FFu} << 10 |
                (s.i_minor_channel_number & 0x03FFu));
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_atsc_time_shifted_service_dr_t* sectab_DecodeAtscTimeShiftedServiceDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<AtscTimeShiftedService>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenAtscTimeShiftedServiceDr(
    sectab_atsc_time_shifted_service_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<AtscTimeShiftedService>(p_decoded, b_duplicate);
}

}  // extern "C"
