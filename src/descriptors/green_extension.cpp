// Green extension descriptor (0x3F extension 0x07, ISO/IEC 13818-1 2.6.104):
// num_constant_backlight_voltage_time_intervals (2) and six reserved bits, as many 16-bit
// intervals; num_max_variations (2) and six reserved bits, as many 16-bit variations.
#include <zederi9/descriptors/green_extension.h>

#include <iterator>

#include "descriptors/mpeg2_extension_tags.h"

namespace {

// Codes two runs of 16-bit values, each led by a byte with its count in the top two bits. The
// second run's position depends on the first count, so accepts works out the whole layout before
// parse reads it, and the extension codec built on this body deals with the extension tag.
struct GreenExtension {
  static constexpr uint8_t kExtensionTag = zd::mpeg2_extension::kGreenExtension;
  using Record = sectab_green_extension_dr_t;
  static constexpr size_t kMax = std::size(Record{}.p_max_variation);

  // Two counted runs of 16-bit values, to the very end.
  static bool accepts(zd::Reader payload) noexcept {
    if (!payload.has(1)) return false;
    // Offset of the second count byte. With a first count of 2 it is 1 + 2 * 2 = 5; a second count
    // of 1 then requires a payload of exactly 5 + 1 + 2 = 8 bytes.
    const size_t variations_at = 1 + 2 * (payload.peek(0) >> 6u);
    // The size test must come first, since the peek in the second half reads the byte at that
    // offset.
    return payload.has(variations_at + 1) &&
           payload.size() == variations_at + 1 + 2 * (payload.peek(variations_at) >> 6u);
  }
  // The array is taken by reference with its size, so both arrays of the record must have exactly
  // kMax elements for this to compile.
  static void read_run(zd::Reader& in, uint8_t& count, uint16_t (&values)[kMax]) noexcept {
    count = in.u8() >> 6;
    for (int i = 0; i < count; ++i) values[i] = in.u16();
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    read_run(in, r.i_num_constant_backlight_voltage_time_intervals,
             r.p_constant_backlight_voltage_time_interval);
    read_run(in, r.i_num_max_variations, r.p_max_variation);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    // The counts are whole bytes in the record, so a caller can set more than the arrays hold;
    // write_run indexes by them unchecked.
    if (r.i_num_constant_backlight_voltage_time_intervals > kMax || r.i_num_max_variations > kMax)
      return -1;
    return 2 + 2 * (r.i_num_constant_backlight_voltage_time_intervals + r.i_num_max_variations);
  }
  static void write_run(zd::Writer& out, uint8_t count, const uint16_t (&values)[kMax]) noexcept {
    // The six reserved bits are sent as ones: a count of 2 gives 0xBF.
    out.put8(static_cast<uint32_t>(count) << 6 | 0x3Fu);
    for (int i = 0; i < count; ++i) out.put16(values[i]);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    write_run(out, r.i_num_constant_backlight_voltage_time_intervals,
              r.p_constant_backlight_voltage_time_interval);
    write_run(out, r.i_num_max_variations, r.p_max_variation);
  }
};

using Codec = zd::mpeg2_extension::Codec<GreenExtension>;

}  // namespace

extern "C" {

SECTAB_API sectab_green_extension_dr_t* sectab_DecodeGreenExtensionDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenGreenExtensionDr(sectab_green_extension_dr_t* p_decoded,
                                                           bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
