// Mosaic descriptor (0x51, ETSI EN 300 468 6.2.21): the grid of elementary cells in one byte,
// then the logical cells, each with its elementary cells behind a length byte and a
// cell_linkage_info that says which ids follow (a bouquet, a service, a mosaic service or an
// event).
#include <zederi9/descriptors/mosaic.h>

#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::capacity;
using zd::mpeg::flag;

// cell_linkage_info values with ids behind them.
constexpr uint8_t kBouquet = 0x01;
constexpr uint8_t kService = 0x02;
constexpr uint8_t kMosaicService = 0x03;
constexpr uint8_t kEvent = 0x04;

// Codec for the mosaic payload. The elementary cell ids of all logical cells lie in one array of
// the record, and each cell holds the index of its first id and its count.
struct Mosaic {
  static constexpr uint8_t kTag = 0x51;
  using Record = sectab_mosaic_dr_t;
  using Cell = sectab_mosaic_cell_t;

  // True for the linkages that carry the network, stream and service triplet; an event has it too,
  // with its event id behind it.
  static bool has_service(uint8_t linkage) noexcept {
    return linkage == kService || linkage == kMosaicService || linkage == kEvent;
  }
  // The bytes of the ids behind a cell_linkage_info.
  static int linkage_length(uint8_t linkage) noexcept {
    if (linkage == kBouquet) return 2;
    // Tested before has_service, which is also true for an event: 6 bytes of triplet plus 2 of
    // event id.
    if (linkage == kEvent) return 8;
    return has_service(linkage) ? 6 : 0;
  }

  // The grid byte alone is enough, so a mosaic without logical cells is accepted.
  static bool accepts(zd::Reader payload) noexcept { return payload.size() >= 1; }
  // Both counters in the record are advanced from their present values, so they must be zero on
  // entry.
  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t grid = in.u8();
    r.b_mosaic_entry_point = zd::bit(grid, 7);
    // Bit 3 is reserved and ignored. Grid 0xB9 gives entry point set, 3 horizontal and 1 vertical,
    // kept exactly as coded.
    r.i_number_of_horizontal_elementary_cells = static_cast<uint8_t>(zd::bits(grid, 6, 4));
    r.i_number_of_vertical_elementary_cells = static_cast<uint8_t>(zd::bits(grid, 2, 0));
    while (!in.failed() && !in.empty()) {
      // Checked before the slot is taken, so a surplus cell fails the parse instead of writing
      // past the array.
      if (r.i_cells_number >= capacity(r.p_cells)) return false;
      Cell& c = r.p_cells[r.i_cells_number++];
      const uint16_t head = in.u16();
      // Six bits of id, seven reserved, three of presentation: 0x0BF9 gives id 2 and presentation
      // 1.
      c.i_logical_cell_id = static_cast<uint8_t>(zd::bits(head, 15, 10));
      c.i_logical_cell_presentation_info = static_cast<uint8_t>(zd::bits(head, 2, 0));
      // The next free slot in the shared id array. If the first cell has three ids, the second
      // starts at 3.
      c.i_first_elementary_cell = r.i_elementary_cells_number;
      zd::Reader field = in.sub_exact(in.u8());
      while (!in.failed() && !field.empty()) {
        // This bound covers the ids of all cells together, not those of one cell.
        if (r.i_elementary_cells_number >= capacity(r.i_elementary_cell_ids)) return false;
        r.i_elementary_cell_ids[r.i_elementary_cells_number++] =
            static_cast<uint8_t>(zd::bits(field.u8(), 5, 0));
        ++c.i_elementary_cells_number;
      }
      c.i_cell_linkage_info = in.u8();
      if (c.i_cell_linkage_info == kBouquet) c.i_bouquet_id = in.u16();
      // An event passes this test and the one for kEvent below, so its triplet is read before its
      // event id. A linkage value outside the four constants has no ids.
      if (has_service(c.i_cell_linkage_info)) {
        c.i_original_network_id = in.u16();
        c.i_transport_stream_id = in.u16();
        c.i_service_id = in.u16();
      }
      if (c.i_cell_linkage_info == kEvent) c.i_event_id = in.u16();
    }
    return !in.failed();
  }

  // Returns -1 for a record that write could not index within its arrays; write itself repeats
  // none of these checks.
  static int length(const Record& r) noexcept {
    if (r.i_cells_number > capacity(r.p_cells) ||
        r.i_elementary_cells_number > capacity(r.i_elementary_cell_ids))
      return -1;
    int n = 1;
    for (uint8_t i = 0; i < r.i_cells_number; ++i) {
      const Cell& c = r.p_cells[i];
      // The sum is computed as int, so 200 + 100 is seen as 300 and does not wrap in a byte. Ids
      // beyond those in use are refused even when the array has room.
      if (c.i_first_elementary_cell + c.i_elementary_cells_number > r.i_elementary_cells_number)
        return -1;
      // The 4 is two bytes of head, the length byte and the linkage byte. An event cell with three
      // ids takes 4 + 3 + 8 = 15.
      n += 4 + c.i_elementary_cells_number + linkage_length(c.i_cell_linkage_info);
    }
    return n;  // above 255 is refused
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(flag(r.b_mosaic_entry_point, 7) |
             uint32_t{r.i_number_of_horizontal_elementary_cells} << 4 | 0x08u |
             r.i_number_of_vertical_elementary_cells);
    for (uint8_t i = 0; i < r.i_cells_number; ++i) {
      const Cell& c = r.p_cells[i];
      // 0x03F8 sets the seven reserved bits between the two fields.
      out.put16(uint32_t{c.i_logical_cell_id} << 10 | 0x03F8u | c.i_logical_cell_presentation_info);
      out.put8(c.i_elementary_cells_number);
      // The two reserved high bits are sent as ones, so id 5 becomes 0xC5; parse drops them again.
      for (uint8_t k = 0; k < c.i_elementary_cells_number; ++k)
        out.put8(0xC0u | r.i_elementary_cell_ids[c.i_first_elementary_cell + k]);
      out.put8(c.i_cell_linkage_info);
      if (c.i_cell_linkage_info == kBouquet) out.put16(c.i_bouquet_id);
      // The conditions and their order must match parse and linkage_length, or the bytes written
      // differ from the length computed.
      if (has_service(c.i_cell_linkage_info)) {
        out.put16(c.i_original_network_id);
        out.put16(c.i_transport_stream_id);
        out.put16(c.i_service_id);
      }
      if (c.i_cell_linkage_info == kEvent) out.put16(c.i_event_id);
    }
  }
};

}  // namespace

extern "C" {

SECTAB_API sectab_mosaic_dr_t* sectab_DecodeMosaicDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<Mosaic>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenMosaicDr(sectab_mosaic_dr_t* p_decoded,
                                                   bool b_duplicate) {
  return zd::generate<Mosaic>(p_decoded, b_duplicate);
}

}  // extern "C"
