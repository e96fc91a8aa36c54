// The data stream alignment descriptor (ISO/IEC 13818-1 2.6.10, tag 0x06): one byte, the
// alignment_type.
#include <zederi9/descriptors/data_stream_alignment.h>

#include "descriptors/mpeg_fields.h"

namespace {

// Moves a one-byte payload into the record and back unchanged. accepts admits exactly one byte,
// which is why parse has no trailing data to look for, and length is the constant 1 that matches
// the single byte write puts out.
struct DataStreamAlignment {
  static constexpr uint8_t kTag = 0x06;
  using Record = sectab_ds_alignment_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() == 1; }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    // The value is not checked against a list, so reserved ones also survive decoding and
    // generating.
    record.i_alignment_type = in.u8();
    return !in.failed();
  }

  static int length(const Record&) noexcept { return 1; }
  static void write(zd::Writer& out, const Record& record) noexcept {
    out.put8(record.i_alignment_type);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_ds_alignment_dr_t* sectab_DecodeDSAlignmentDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<DataStreamAlignment>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenDSAlignmentDr(sectab_ds_alignment_dr_t* p_decoded,
                                                        bool b_duplicate) {
  return zd::generate<DataStreamAlignment>(p_decoded, b_duplicate);
}

}  // extern "C"
