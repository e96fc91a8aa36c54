// Caption service descriptor (0x86, ATSC A/65): a count, then one six-byte group per caption
// service (language, line 21 or digital service number, reader and aspect flags).
#include <zederi9/descriptors/caption_service.h>

#include "internal/codec.h"

namespace {

struct CaptionService {
  static constexpr uint8_t kTag = 0x86;
  using Record = sectab_caption_service_dr_t;
  static constexpr size_t kGroup = 6;

  static uint8_t count(zd::Reader payload) noexcept {
    return static_cast<uint8_t>(payload.peek(0) & 0x1F);  // reserved(3) number_of_services(5)
  }
  // One count byte and whole groups; the count must not need more groups than there are.
  static bool accepts(zd::Reader payload) noexcept {
    if (payload.size() < 1 || (payload.size() - 1) % kGroup != 0) return false;
    return count(payload) * kGroup <= payload.size() - 1;
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_number_of_services = static_cast<uint8_t>(in.u8() & 0x1F);
    for (size_t i = 0; i < r.i_number_of_services; ++i) {
      sectab_caption_service_t& s = r.p_services[i];
      in.copy(s.i_iso_639_code, 3);
      const uint8_t line = in.u8();  // digital_cc(1) reserved(1) service number(6) or line21_field
      s.b_digital_cc = zd::bit(line, 7);
      s.b_line21_field = zd::bit(line, 0);  // taken whatever digital_cc says
      s.i_caption_service_number = s.b_digital_cc ? static_cast<uint16_t>(line & 0x3F) : 0;
      const uint8_t flags = in.u8();
      s.b_easy_reader = zd::bit(flags, 7);
      s.b_wide_aspect_ratio = zd::bit(flags, 6);
      in.skip(1);  // reserved
    }
    return !in.failed();
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_caption_service_dr_t* sectab_DecodeCaptionServiceDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<CaptionService>(p_descriptor);
}

}  // extern "C"
