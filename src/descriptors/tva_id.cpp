// TVA id descriptor (0x75, ETSI EN 300 468 6.2.45): entries of a TV-Anytime id and its running
// status, three bytes each.
#include <zederi9/descriptors/tva_id.h>

#include "internal/codec.h"

namespace {

// Supplies the length rule, parser and writer that zd::decode and zd::generate call to turn a
// descriptor into a record and back, with entries kept in wire order.
struct TvaId {
  static constexpr uint8_t kTag = 0x75;
  using Record = sectab_tva_id_dr_t;
  static constexpr size_t kEntry = 3;

  static bool accepts(zd::Reader payload) noexcept { return payload.size() % kEntry == 0; }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    // 85 entries take 255 bytes, the largest payload generate() accepts. The record arrives
    // zeroed, so i_ids_number counts up from 0.
    while (in.has(kEntry) && r.i_ids_number < 85) {
      sectab_tva_id_entry_t& e = r.p_ids[r.i_ids_number++];
      e.i_tva_id = in.u16();
      e.i_running_status = static_cast<uint8_t>(in.u8() & 0x07);
    }
    return !in.failed();
  }
  static int length(const Record& r) noexcept {
    // Refuses the count before write() uses it to index p_ids.
    if (r.i_ids_number > 85) return -1;
    return static_cast<int>(kEntry * r.i_ids_number);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    for (int i = 0; i < r.i_ids_number; ++i) {
      out.put16(r.p_ids[i].i_tva_id);
      // A status above 7 cannot spill, as the bits over the low three are already 1: 4 gives 0xFC.
      out.put8(0xF8u | r.p_ids[i].i_running_status);  // reserved_future_use bits as 1
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_tva_id_dr_t* sectab_DecodeTvaIdDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<TvaId>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenTvaIdDr(sectab_tva_id_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<TvaId>(p_decoded, b_duplicate);
}

}  // extern "C"
