// The conditional access descriptor (ISO/IEC 13818-1 2.6.16, tag 0x09): a CA system, the PID
// of its ECM or EMM stream, and private bytes to the end of the descriptor.
#include <zederi9/descriptors/conditional_access.h>

#include "descriptors/mpeg_fields.h"

namespace {

struct ConditionalAccess {
  static constexpr uint8_t kTag = 0x09;
  using Record = sectab_ca_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 4; }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    record.i_ca_system_id = in.u16();
    record.i_ca_pid = in.pid13();
    record.i_private_length = zd::mpeg::take_rest(in, record.i_private_data);
    return !in.failed();
  }

  static void clamp(Record& record) noexcept {
    zd::mpeg::clamp_to_capacity(record.i_private_length, record.i_private_data);
  }
  static int length(const Record& record) noexcept { return 4 + record.i_private_length; }
  static void write(zd::Writer& out, const Record& record) noexcept {
    out.put16(record.i_ca_system_id);
    out.put16(0xE000u | record.i_ca_pid);  // three reserved bits, then the PID unmasked
    out.put_bytes(record.i_private_data, record.i_private_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_ca_dr_t* sectab_DecodeCADr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<ConditionalAccess>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenCADr(sectab_ca_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<ConditionalAccess>(p_decoded, b_duplicate);
}

}  // extern "C"
