// DTMF descriptor (splice descriptor 0x01, SCTE 35): preroll and up to seven DTMF characters.
#include <zederi9/splice/dtmf_descriptor.h>

#include "splice/splice_descriptor.h"

namespace {

// Converts the DTMF splice descriptor between its payload and a record. The exported functions
// pass the Dtmf codec to the shared templates: accepts and parse serve decoding, length and write
// serve generation. The character count sits in the top three bits of the sixth byte, and the
// payload must end right after that many characters.
constexpr size_t kFixed = 6;  // identifier, preroll, dtmf_count and reserved bits
constexpr uint8_t kCharsMax = 7;

struct Dtmf : zd::splice::CueiCodec<0x01> {
  using Record = sectab_splice_dtmf_dr_t;
  static bool accepts(zd::Reader payload) noexcept {
    return payload.size() >= kFixed && payload.size() == kFixed + (payload.peek(5) >> 5);
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    zd::Reader f = fields(in);
    r.i_preroll = f.u8();
    r.i_dtmf_count = static_cast<uint8_t>(f.u8() >> 5);
    return f.copy(r.i_dtmf_chars, r.i_dtmf_count);
  }
  static int length(const Record& r) noexcept {
    // A count of 8 would not fit the three-bit field. Three characters make 6 + 3 = 9 bytes, with
    // 0x7F as the count byte.
    return r.i_dtmf_count > kCharsMax ? -1 : static_cast<int>(kFixed) + r.i_dtmf_count;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    write_identifier(out);
    out.put8(r.i_preroll);
    out.put8(static_cast<uint32_t>(r.i_dtmf_count << 5) | 0x1Fu);
    out.put_bytes(r.i_dtmf_chars, r.i_dtmf_count);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_splice_dtmf_dr_t* sectab_DecodeSpliceDTMFDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Dtmf>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenSpliceDTMFDr(sectab_splice_dtmf_dr_t* p_decoded,
                                                       bool b_duplicate) {
  return zd::generate<Dtmf>(p_decoded, b_duplicate);
}

}  // extern "C"
