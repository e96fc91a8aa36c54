// Cell frequency link descriptor (0x6D, ETSI EN 300 468 6.2.6): cells of seven bytes (id, the
// frequency in units of 10 Hz, the subcell loop length), each with subcells of five bytes
// (cell_id_extension, transposer_frequency).
#include <zederi9/descriptors/cell_frequency_link.h>

#include "descriptors/cell_loops.h"

namespace {

struct CellFrequencyLinkLayout {
  using Record = sectab_cell_frequency_link_dr_t;
  static constexpr size_t kCellSize = 6;
  static constexpr size_t kSubcellSize = 5;

  static void read_cell(zd::Reader& in, sectab_cell_frequency_link_cell_t& c) noexcept {
    c.i_cell_id = in.u16();
    c.i_frequency = in.u32();
  }
  static void read_subcell(zd::Reader& in, sectab_cell_frequency_link_subcell_t& s) noexcept {
    s.i_cell_id_extension = in.u8();
    s.i_transposer_frequency = in.u32();
  }
  static void write_cell(zd::Writer& out, const sectab_cell_frequency_link_cell_t& c) noexcept {
    out.put16(c.i_cell_id);
    out.put32(c.i_frequency);
  }
  static void write_subcell(zd::Writer& out,
                            const sectab_cell_frequency_link_subcell_t& s) noexcept {
    out.put8(s.i_cell_id_extension);
    out.put32(s.i_transposer_frequency);
  }
};

struct CellFrequencyLink : zd::cells::CellLoops<CellFrequencyLinkLayout> {
  static constexpr uint8_t kTag = 0x6D;
};

}  // namespace

extern "C" {

SECTAB_API sectab_cell_frequency_link_dr_t* sectab_DecodeCellFrequencyLinkDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<CellFrequencyLink>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenCellFrequencyLinkDr(
    sectab_cell_frequency_link_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<CellFrequencyLink>(p_decoded, b_duplicate);
}

}  // extern "C"
