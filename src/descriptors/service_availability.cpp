// Service availability descriptor (0x72, ETSI EN 300 468 6.2.38): availability_flag and seven
// reserved bits, then the cell_ids where the service is (or is not) available.
#include <zederi9/descriptors/service_availability.h>

#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

// Converts between the payload and a record holding one flag and a list of 16-bit cell ids. parse
// appends each id at i_cells_number, so the record must arrive with that count at zero. write
// follows the count without testing it and relies on the limit that length enforces.
struct ServiceAvailability {
  static constexpr uint8_t kTag = 0x72;
  using Record = sectab_service_availability_dr_t;
  // A descriptor payload has at most 255 bytes, and (255 - 1) / 2 gives 127 ids.
  static constexpr size_t kMaxCells = 127;

  static bool accepts(zd::Reader payload) noexcept {
    // The first test keeps size() - 1 from going below zero on an empty payload.
    return payload.size() >= 1 && (payload.size() - 1) % 2 == 0;
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.b_availability_flag = zd::bit(in.u8(), 7);
    while (in.has(2) && r.i_cells_number < kMaxCells) r.i_cell_ids[r.i_cells_number++] = in.u16();
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    if (r.i_cells_number > kMaxCells) return -1;
    return 1 + 2 * r.i_cells_number;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    // Reserved bits go out as ones, so the byte is 0xFF or 0x7F.
    out.put8(flag(r.b_availability_flag, 7) | 0x7Fu);
    for (int i = 0; i < r.i_cells_number; ++i) out.put16(r.i_cell_ids[i]);
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_service_availability_dr_t* sectab_DecodeServiceAvailabilityDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<ServiceAvailability>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenServiceAvailabilityDr(
    sectab_service_availability_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<ServiceAvailability>(p_decoded, b_duplicate);
}

}  // extern "C"
