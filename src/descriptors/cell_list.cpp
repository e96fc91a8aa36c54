// Cell list descriptor (0x6C, ETSI EN 300 468 6.2.7): cells of ten bytes (id, the corner of the
// area they cover, its extent in two 12-bit fields, the subcell loop length), each with subcells
// of eight bytes laid out alike.
#include <zederi9/descriptors/cell_list.h>

#include "descriptors/cell_loops.h"

namespace {

// An area: the corner in two two's complement numbers, then its extent in 12 + 12 bits.
void read_area(zd::Reader& in, int16_t& latitude, int16_t& longitude, uint16_t& extent_of_latitude,
               uint16_t& extent_of_longitude) noexcept {
  latitude = static_cast<int16_t>(in.u16());
  longitude = static_cast<int16_t>(in.u16());
  const uint32_t extents = in.u24();
  extent_of_latitude = static_cast<uint16_t>(zd::bits(extents, 23, 12));
  extent_of_longitude = static_cast<uint16_t>(zd::bits(extents, 11, 0));
}
void write_area(zd::Writer& out, int16_t latitude, int16_t longitude, uint16_t extent_of_latitude,
                uint16_t extent_of_longitude) noexcept {
  out.put16(static_cast<uint16_t>(latitude));
  out.put16(static_cast<uint16_t>(longitude));
  out.put24(uint32_t{extent_of_latitude} << 12 | extent_of_longitude);
}

struct CellListLayout {
  using Record = sectab_cell_list_dr_t;
  static constexpr size_t kCellSize = 9;
  static constexpr size_t kSubcellSize = 8;

  static void read_cell(zd::Reader& in, sectab_cell_list_cell_t& c) noexcept {
    c.i_cell_id = in.u16();
    read_area(in, c.i_cell_latitude, c.i_cell_longitude, c.i_cell_extent_of_latitude,
              c.i_cell_extent_of_longitude);
  }
  static void read_subcell(zd::Reader& in, sectab_cell_list_subcell_t& s) noexcept {
    s.i_cell_id_extension = in.u8();
    read_area(in, s.i_subcell_latitude, s.i_subcell_longitude, s.i_subcell_extent_of_latitude,
              s.i_subcell_extent_of_longitude);
  }
  static void write_cell(zd::Writer& out, const sectab_cell_list_cell_t& c) noexcept {
    out.put16(c.i_cell_id);
    write_area(out, c.i_cell_latitude, c.i_cell_longitude, c.i_cell_extent_of_latitude,
               c.i_cell_extent_of_longitude);
  }
  static void write_subcell(zd::Writer& out, const sectab_cell_list_subcell_t& s) noexcept {
    out.put8(s.i_cell_id_extension);
    write_area(out, s.i_subcell_latitude, s.i_subcell_longitude, s.i_subcell_extent_of_latitude,
               s.i_subcell_extent_of_longitude);
  }
};

struct CellList : zd::cells::CellLoops<CellListLayout> {
  static constexpr uint8_t kTag = 0x6C;
};

}  // namespace

extern "C" {

SECTAB_API sectab_cell_list_dr_t* sectab_DecodeCellListDr(sectab_descriptor_t* p_descriptor) {
  return zd::decode<CellList>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenCellListDr(sectab_cell_list_dr_t* p_decoded,
                                                     bool b_duplicate) {
  return zd::generate<CellList>(p_decoded, b_duplicate);
}

}  // extern "C"
