// Avail descriptor (splice descriptor 0x00, SCTE 35): provider_avail_id.
#include <zederi9/splice/avail_descriptor.h>

#include "splice/splice_descriptor.h"

namespace {

// Converts the avail splice descriptor between its payload and a record holding one 32-bit id. The
// exported functions pass Avail to the shared decode and generate templates. The size is fixed at
// 8 bytes, 4 of identifier and 4 of id, so accepts and length must change together with parse and
// write.
struct Avail : zd::splice::CueiCodec<0x00> {
  using Record = sectab_splice_avail_dr_t;
  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 8; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    zd::Reader f = fields(in);
    r.i_provider_avail_id = f.u32();
    return !f.failed();
  }
  static int length(const Record&) noexcept { return 8; }
  static void write(zd::Writer& out, const Record& r) noexcept {
    write_identifier(out);
    out.put32(r.i_provider_avail_id);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_splice_avail_dr_t* sectab_DecodeSpliceAvailDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Avail>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenSpliceAvailDr(sectab_splice_avail_dr_t* p_decoded,
                                                        bool b_duplicate) {
  return zd::generate<Avail>(p_decoded, b_duplicate);
}

}  // extern "C"
