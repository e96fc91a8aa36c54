// Time descriptor (splice descriptor 0x03, SCTE 35): TAI seconds (48 bits), nanoseconds and the
// UTC offset.
#include <zederi9/splice/time_descriptor.h>

#include "splice/splice_descriptor.h"

namespace {

// Supplies the payload layout of the time descriptor to the shared descriptor decode and generate
// templates. CueiCodec contributes the tag and the identifier, which parse skips and write puts
// back first; both then handle the fields in the same order.
struct Time : zd::splice::CueiCodec<0x03> {
  using Record = sectab_splice_time_dr_t;
  // The size is fixed: identifier 4, seconds 6, nanoseconds 4, offset 2.
  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 16; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    zd::Reader f = fields(in);
    r.i_tai_seconds = f.u48();
    r.i_tai_ns = f.u32();
    r.i_utc_offset = f.u16();
    return !f.failed();
  }
  static int length(const Record&) noexcept { return 16; }
  static void write(zd::Writer& out, const Record& r) noexcept {
    write_identifier(out);
    // The 48-bit seconds go out as the upper 16 bits, then the lower 32: 0x000165A0BC12 becomes
    // 0x0001 and 0x65A0BC12.
    out.put16(static_cast<uint32_t>((r.i_tai_seconds >> 32) & 0xFFFFu));
    out.put32(static_cast<uint32_t>(r.i_tai_seconds & 0xFFFFFFFFu));
    out.put32(r.i_tai_ns);
    out.put16(r.i_utc_offset);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_splice_time_dr_t* sectab_DecodeSpliceTimeDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Time>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenSpliceTimeDr(sectab_splice_time_dr_t* p_decoded,
                                                       bool b_duplicate) {
  return zd::generate<Time>(p_decoded, b_duplicate);
}

}  // extern "C"
