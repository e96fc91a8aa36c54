// VBI data descriptor (0x45, ETSI EN 300 468): a list of data services, each data_service_id,
// data_service_descriptor_length and that many bytes; for ids 1 to 7 each byte describes one
// line (field_parity, line_offset), for other ids the bytes are reserved.
#include <zederi9/descriptors/vbi_data.h>

#include "internal/codec.h"

namespace {

constexpr uint8_t kMaxServices = 85;

constexpr bool describes_lines(uint8_t data_service_id) noexcept {
  return data_service_id >= 1 && data_service_id <= 7;
}

struct VbiData {
  static constexpr uint8_t kTag = 0x45;
  using Record = sectab_vbi_data_dr_t;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 3; }
  // A service whose bytes run past the descriptor refuses the whole descriptor.
  static bool parse(zd::Reader& in, Record& record) noexcept {
    while (in.has(2) && record.i_services_number < kMaxServices) {
      sectab_vbi_data_service_t& service = record.p_services[record.i_services_number];
      service.i_data_service_id = in.u8();
      service.i_lines = in.u8();
      zd::Reader lines = in.sub_exact(service.i_lines);
      if (lines.failed()) return false;
      for (size_t k = 0; describes_lines(service.i_data_service_id) && k < service.i_lines; ++k) {
        const uint8_t line = lines.u8();
        service.p_lines[k].b_field_parity = zd::bit(line, 5);
        service.p_lines[k].i_line_offset = static_cast<uint8_t>(line & 0x1F);
      }
      ++record.i_services_number;
    }
    return true;
  }
  static void clamp(Record& record) noexcept {
    if (record.i_services_number > kMaxServices) record.i_services_number = kMaxServices;
  }
  // What is carried: whole services, in order, while they fit in 255 bytes.
  static size_t carried(const Record& record, int& bytes) noexcept {
    size_t n = 0;
    for (bytes = 0; n < record.i_services_number; bytes += 2 + record.p_services[n++].i_lines)
      if (bytes + 2 + record.p_services[n].i_lines > 255) break;
    return n;
  }
  static int length(const Record& record) noexcept {
    int bytes = 0;
    carried(record, bytes);
    return bytes;
  }
  static void write(zd::Writer& out, const Record& record) noexcept {
    int bytes = 0;
    for (size_t i = 0, n = carried(record, bytes); i < n; ++i) {
      const sectab_vbi_data_service_t& service = record.p_services[i];
      out.put8(service.i_data_service_id);
      out.put8(service.i_lines);
      for (size_t k = 0; k < service.i_lines; ++k) {
        const sectab_vbi_data_line_t& line = service.p_lines[k];
        out.put8(!describes_lines(service.i_data_service_id)
                     ? 0xFFu  // reserved bytes
                     : 0xC0u | (line.b_field_parity ? 0x20u : 0u) | (line.i_line_offset & 0x1Fu));
      }
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_vbi_data_dr_t* sectab_DecodeVBIDataDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<VbiData>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenVBIDataDr(sectab_vbi_data_dr_t* p_decoded,
                                                    bool b_duplicate) {
  return zd::generate<VbiData>(p_decoded, b_duplicate);
}

}  // extern "C"
