// Carousel identifier descriptor (0x13, DVB data broadcasting): carousel_id, then the FormatID
// byte and whatever follows it, which the record carries right behind itself.
#include <zederi9/descriptors/carousel_identifier.h>

#include "internal/codec.h"

namespace {

struct CarouselId {
  static constexpr uint8_t kTag = 0x13;
  using Record = sectab_carousel_id_dr_t;

  // carousel_id and at least the FormatID byte.
  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 5; }
  static size_t allocation_size(zd::Reader payload) noexcept {
    return sizeof(Record) + payload.size() - 4;
  }
  static bool parse(zd::Reader& in, Record& record) noexcept {
    record.i_carousel_id = in.u32();
    record.i_private_data_len = static_cast<uint8_t>(in.remaining());
    record.p_private_data = reinterpret_cast<uint8_t*>(&record + 1);
    return in.copy(record.p_private_data, in.remaining());
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_carousel_id_dr_t* sectab_DecodeCarouselIdDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<CarouselId>(p_descriptor);
}

}  // extern "C"
