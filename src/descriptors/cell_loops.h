// Cells of a terrestrial network, each with a loop of subcells of one size behind a loop length
// byte: the cell list (0x6C) and cell frequency link (0x6D) descriptors of ETSI EN 300 468. The
// records keep the cells and the subcells of every cell in two arrays, each cell naming its range
// (i_first_subcell, i_subcells_number); a descriptor states the fields of a cell and a subcell.
#pragma once

#include <cstddef>
#include <cstdint>

#include "descriptors/mpeg_fields.h"

namespace zd::cells {

using mpeg::capacity;

// Layout: a struct with
//   using Record;  kCellSize (the bytes of a cell before its loop length), kSubcellSize;
//   read_cell(Reader&, Cell&), read_subcell(Reader&, Subcell&),
//   write_cell(Writer&, const Cell&), write_subcell(Writer&, const Subcell&).
template <class Layout>
struct CellLoops {
  using Record = typename Layout::Record;

  // Every length may hold whole cells; parse finds those that do not.
  static bool accepts(Reader) noexcept { return true; }
  static bool parse(Reader& in, Record& r) noexcept {
    while (!in.failed() && !in.empty()) {
      if (r.i_cells_number >= capacity(r.p_cells)) return false;
      auto& cell = r.p_cells[r.i_cells_number++];
      Layout::read_cell(in, cell);
      cell.i_first_subcell = r.i_subcells_number;
      const uint8_t loop_length = in.u8();
      if (loop_length % Layout::kSubcellSize != 0) return false;
      Reader loop = in.sub_exact(loop_length);
      while (!in.failed() && !loop.empty()) {
        if (r.i_subcells_number >= capacity(r.p_subcells)) return false;
        Layout::read_subcell(loop, r.p_subcells[r.i_subcells_number++]);
        ++cell.i_subcells_number;
      }
    }
    return !in.failed();
  }

  template <class Cell>
  static bool in_use(const Record& r, const Cell& cell) noexcept {
    return cell.i_first_subcell + cell.i_subcells_number <= r.i_subcells_number;
  }
  static int length(const Record& r) noexcept {
    if (r.i_cells_number > capacity(r.p_cells) || r.i_subcells_number > capacity(r.p_subcells))
      return -1;
    int n = 0;
    for (uint8_t i = 0; i < r.i_cells_number; ++i) {
      if (!in_use(r, r.p_cells[i])) return -1;
      n += static_cast<int>(Layout::kCellSize + 1 +
                            Layout::kSubcellSize * r.p_cells[i].i_subcells_number);
    }
    return n;  // above 255 is refused
  }
  static void write(Writer& out, const Record& r) noexcept {
    for (uint8_t i = 0; i < r.i_cells_number; ++i) {
      const auto& cell = r.p_cells[i];
      Layout::write_cell(out, cell);
      out.put8(static_cast<uint32_t>(Layout::kSubcellSize * cell.i_subcells_number));
      for (uint8_t k = 0; k < cell.i_subcells_number; ++k)
        Layout::write_subcell(out, r.p_subcells[cell.i_first_subcell + k]);
    }
  }
};

}  // namespace zd::cells
