// Service descriptor (0x48, ETSI EN 300 468): service_type, then the provider name and the
// service name, each behind its length byte, as raw text.
#include <zederi9/descriptors/service.h>

#include "internal/codec.h"

namespace {

constexpr uint8_t kMaxName = 252;

constexpr uint8_t capped(uint8_t length) noexcept { return length > kMaxName ? kMaxName : length; }

struct Service {
  static constexpr uint8_t kTag = 0x48;
  using Record = sectab_service_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 3; }
  // Never refuses: a name length that runs past the descriptor stops the decoding there, and
  // the record keeps that length with zero name bytes; it is attached all the same.
  static bool parse(zd::Reader& in, Record& record) noexcept {
    record.i_service_type = in.u8();
    record.i_service_provider_name_length = capped(in.u8());
    if (!in.copy(record.i_service_provider_name, record.i_service_provider_name_length))
      return true;
    if (!in.has(1)) return true;
    record.i_service_name_length = capped(in.u8());
    in.copy(record.i_service_name, record.i_service_name_length);
    return true;
  }
  static void clamp(Record& record) noexcept {
    record.i_service_provider_name_length = capped(record.i_service_provider_name_length);
    record.i_service_name_length = capped(record.i_service_name_length);
  }
  // Above 255 when the names together exceed 252 bytes: the frame then refuses.
  static int length(const Record& record) noexcept {
    return 3 + record.i_service_provider_name_length + record.i_service_name_length;
  }
  static void write(zd::Writer& out, const Record& record) noexcept {
    out.put8(record.i_service_type);
    out.put8(record.i_service_provider_name_length);
    out.put_bytes(record.i_service_provider_name, record.i_service_provider_name_length);
    out.put8(record.i_service_name_length);
    out.put_bytes(record.i_service_name, record.i_service_name_length);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_service_dr_t* sectab_DecodeServiceDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Service>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenServiceDr(sectab_service_dr_t* p_decoded,
                                                    bool b_duplicate) {
  return zd::generate<Service>(p_decoded, b_duplicate);
}

}  // extern "C"
