// T2-MI descriptor (0x7F extension 0x11, ETSI EN 300 468 6.4.14): the T2-MI stream id, the
// number of streams, the common clock flag, then reserved bytes.
#include <zederi9/descriptors/t2mi.h>

#include "descriptors/extension_tags.h"
#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

struct T2Mi {
  static constexpr uint8_t kExtensionTag = zd::extension::kT2Mi;
  using Record = sectab_t2mi_dr_t;

  static bool accepts(zd::Reader selector) noexcept { return selector.has(3); }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_t2mi_stream_id = static_cast<uint8_t>(in.u8() & 0x07);
    r.i_num_t2mi_streams_minus_one = static_cast<uint8_t>(in.u8() & 0x07);
    r.b_pcr_iscr_common_clock_flag = zd::bit(in.u8(), 0);
    r.i_reserved_length = zd::mpeg::take_rest(in, r.i_reserved);
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    if (r.i_reserved_length > sizeof r.i_reserved) return -1;
    return 3 + r.i_reserved_length;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    // The reserved bits are reserved_zero_future_use: written as 0.
    out.put8(r.i_t2mi_stream_id);
    out.put8(r.i_num_t2mi_streams_minus_one);
    out.put8(flag(r.b_pcr_iscr_common_clock_flag, 0));
    out.put_bytes(r.i_reserved, r.i_reserved_length);
  }
};

using Codec = zd::extension::Codec<T2Mi>;

}  // namespace

extern "C" {

SECTAB_API sectab_t2mi_dr_t* sectab_DecodeT2MiDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenT2MiDr(sectab_t2mi_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
