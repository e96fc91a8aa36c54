// DTS audio stream descriptor (0x7B, ETSI EN 300 468 annex G.2): 40 bits of coding parameters
// (sample rate, bit rate, blocks, frame size, surround mode, LFE, extended surround), then
// additional info.
#include <zederi9/descriptors/dts.h>

#include "descriptors/mpeg_fields.h"

namespace {

// Splits a five-byte block of packed fields into the record and joins it again, with the bytes
// after it kept raw. parse and write use the same shifts, so a change to one field's position or
// width has to be made in both.
struct Dts {
  static constexpr uint8_t kTag = 0x7B;
  using Record = sectab_dts_dr_t;
  static constexpr size_t kFixed = 5;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= kFixed; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    // Fields cross byte boundaries, so all 40 bits are read at once and cut from the top: 4, 6, 7,
    // 14, 6, 1 and 2 bits. A payload starting 0xD6 0x3C gives sample rate code 13 and bit rate
    // code 24.
    const uint64_t v = in.u40();
    r.i_sample_rate_code = static_cast<uint8_t>((v >> 36) & 0x0F);
    r.i_bit_rate_code = static_cast<uint8_t>((v >> 30) & 0x3F);
    r.i_nblks = static_cast<uint8_t>((v >> 23) & 0x7F);
    r.i_fsize = static_cast<uint16_t>((v >> 9) & 0x3FFF);
    r.i_surround_mode = static_cast<uint8_t>((v >> 3) & 0x3F);
    r.b_lfe_flag = (v >> 2) & 1;
    r.i_extended_surround_flag = static_cast<uint8_t>(v & 0x03);
    r.i_additional_info_length = zd::mpeg::take_rest(in, r.i_additional_info);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    // Refused rather than shortened, as write copies this many bytes from the array.
    if (r.i_additional_info_length > sizeof r.i_additional_info) return -1;
    return static_cast<int>(kFixed + r.i_additional_info_length);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put40(uint64_t{r.i_sample_rate_code} << 36 | uint64_t{r.i_bit_rate_code} << 30 |
              uint64_t{r.i_nblks} << 23 | uint64_t{r.i_fsize} << 9 |
              uint64_t{r.i_surround_mode} << 3 | uint64_t{zd::mpeg::flag(r.b_lfe_flag, 2)} |
              r.i_extended_surround_flag);
    out.put_bytes(r.i_additional_info, r.i_additional_info_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_dts_dr_t* sectab_DecodeDtsDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Dts>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenDtsDr(sectab_dts_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Dts>(p_decoded, b_duplicate);
}

}  // extern "C"
