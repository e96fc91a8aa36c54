// Service list descriptor (0x41, ETSI EN 300 468): (service_id, service_type) entries of three
// bytes each.
#include <zederi9/descriptors/service_list.h>

#include "internal/codec.h"

namespace {

constexpr size_t kMaxServices = 63;  // 189 bytes; the record has room for one more

struct ServiceList {
  static constexpr uint8_t kTag = 0x41;
  using Record = sectab_service_list_dr_t;

  static bool accepts(zd::Reader payload) noexcept {
    const size_t n = payload.size();
    return n != 0 && n % 3 == 0 && n / 3 <= kMaxServices;
  }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    record.i_service_count = static_cast<uint8_t>(in.size() / 3);
    for (size_t i = 0; i < record.i_service_count; ++i) {
      record.i_service[i].i_service_id = in.u16();
      record.i_service[i].i_service_type = in.u8();
    }
    return !in.failed();
  }
  // An oversized count is refused, not clamped.
  static int length(const Record& record) noexcept {
    return record.i_service_count > kMaxServices ? -1 : 3 * record.i_service_count;
  }
  static void write(zd::Writer& out, const Record& record) noexcept {
    for (size_t i = 0; i < record.i_service_count; ++i) {
      out.put16(record.i_service[i].i_service_id);
      out.put8(record.i_service[i].i_service_type);
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_service_list_dr_t* sectab_DecodeServiceListDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<ServiceList>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenServiceListDr(sectab_service_list_dr_t* p_decoded,
                                                        bool b_duplicate) {
  return zd::generate<ServiceList>(p_decoded, b_duplicate);
}

}  // extern "C"
