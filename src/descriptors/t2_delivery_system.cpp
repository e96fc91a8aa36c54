// T2 delivery system descriptor (0x7F extension 0x04, ETSI EN 300 468 6.4.6.3): plp_id and
// T2_system_id, then, when the descriptor is longer, the transmission parameters and a loop of
// cells, each with its centre frequencies (a loop of them under time-frequency slicing) and a
// loop of subcells. The frequencies and subcells of all cells sit in two arrays of the record,
// each cell naming its range.
#include <zederi9/descriptors/t2_delivery_system.h>

#include "descriptors/extension_tags.h"
#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

// Translates between nested loops of cells and a flat record in which all cells share one
// frequency array and one subcell array. parse appends to these arrays, and each cell stores the
// index of its first entry and a count. It resets none of the totals, so the record must start
// zeroed. For the way back, length checks totals and ranges, and write then indexes the arrays
// without further tests.
template <class T, size_t N>
constexpr size_t capacity(const T (&)[N]) noexcept {
  return N;
}

struct T2DeliverySystem {
  static constexpr uint8_t kExtensionTag = zd::extension::kT2DeliverySystem;
  using Record = sectab_t2_delivery_system_dr_t;
  static constexpr size_t kShort = 3, kFrequency = 4, kSubcell = 5;

  static bool accepts(zd::Reader selector) noexcept { return selector.has(kShort); }

  // A loop announced by its length byte: all there, and whole entries of `size` bytes.
  static bool entries(zd::Reader& in, size_t size, zd::Reader& loop) noexcept {
    // The length byte counts bytes, not entries: with a size of 4, 8 means two entries, 6 is
    // refused and 0 is an empty loop.
    loop = in.sub_exact(in.u8());
    return !in.failed() && loop.size() % size == 0;
  }
  static bool add_frequency(Record& r, uint32_t frequency) noexcept {
    // A full array fails the whole parse instead of dropping frequencies.
    if (r.i_frequencies_number >= capacity(r.p_centre_frequencies)) return false;
    r.p_centre_frequencies[r.i_frequencies_number++] = frequency;
    return true;
  }
  static bool parse_cell(zd::Reader& in, Record& r) noexcept {
    if (r.i_cells_number >= capacity(r.p_cells)) return false;
    sectab_t2_cell_t& cell = r.p_cells[r.i_cells_number++];
    cell.i_cell_id = in.u16();
    // Taken before anything is appended, so it marks where this cell's range begins in the shared
    // array.
    cell.i_first_frequency = r.i_frequencies_number;
    zd::Reader loop;
    // With slicing the frequencies sit behind a length byte; without it there is exactly one, with
    // no length byte.
    if (r.b_tfs_flag) {
      if (!entries(in, kFrequency, loop)) return false;
      while (loop.has(kFrequency))
        if (!add_frequency(r, loop.u32())) return false;
    } else if (!add_frequency(r, in.u32())) {
      return false;
    }
    // The count is the growth of the shared total: a start of 3 and a total of 5 give 2.
    cell.i_frequencies_number =
        static_cast<uint8_t>(r.i_frequencies_number - cell.i_first_frequency);
    cell.i_first_subcell = r.i_subcells_number;
    if (!entries(in, kSubcell, loop)) return false;
    while (loop.has(kSubcell)) {
      if (r.i_subcells_number >= capacity(r.p_subcells)) return false;
      sectab_t2_subcell_t& sub = r.p_subcells[r.i_subcells_number++];
      sub.i_cell_id_extension = loop.u8();
      sub.i_transposer_frequency = loop.u32();
    }
    cell.i_subcells_number = static_cast<uint8_t>(r.i_subcells_number - cell.i_first_subcell);
    return !in.failed();
  }
  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_plp_id = in.u8();
    r.i_t2_system_id = in.u16();
    // The short form ends here and leaves b_extended untouched, so it must already be false.
    if (in.empty()) return !in.failed();
    r.b_extended = true;
    const uint8_t modes = in.u8(), timing = in.u8();
    r.i_siso_miso = static_cast<uint8_t>(zd::bits(modes, 7, 6));
    r.i_bandwidth = static_cast<uint8_t>(zd::bits(modes, 5, 2));
    r.i_guard_interval = static_cast<uint8_t>(zd::bits(timing, 7, 5));
    r.i_transmission_mode = static_cast<uint8_t>(zd::bits(timing, 4, 2));
    r.b_other_frequency_flag = zd::bit(timing, 1);
    r.b_tfs_flag = zd::bit(timing, 0);
    // Cells have no count of their own; they are read until the payload is used up, and one bad
    // cell rejects the descriptor.
    while (!in.failed() && !in.empty())
      if (!parse_cell(in, r)) return false;
    return !in.failed();
  }

  // A cell's ranges inside the arrays, and one frequency without time-frequency slicing.
  static bool valid(const Record& r, const sectab_t2_cell_t& c) noexcept {
    if (c.i_first_frequency + c.i_frequencies_number > r.i_frequencies_number) return false;
    if (c.i_first_subcell + c.i_subcells_number > r.i_subcells_number) return false;
    return r.b_tfs_flag || c.i_frequencies_number == 1;
  }
  static int length(const Record& r) noexcept {
    if (!r.b_extended) return static_cast<int>(kShort);
    // Totals are checked before the loop, as it indexes p_cells, and valid only compares ranges
    // with the totals.
    if (r.i_cells_number > capacity(r.p_cells) ||
        r.i_frequencies_number > capacity(r.p_centre_frequencies) ||
        r.i_subcells_number > capacity(r.p_subcells))
      return -1;
    int n = static_cast<int>(kShort) + 2;
    for (uint8_t i = 0; i < r.i_cells_number; ++i) {
      const sectab_t2_cell_t& c = r.p_cells[i];
      if (!valid(r, c)) return -1;
      // Each term matches a put in write. One unsliced cell with one frequency and two subcells
      // takes 2 + 0 + 4 + 1 + 10 = 17 bytes, 22 in all.
      n += 2 + (r.b_tfs_flag ? 1 : 0) + 4 * c.i_frequencies_number + 1 + 5 * c.i_subcells_number;
    }
    return n;  // above 254 is refused with the extension tag
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(r.i_plp_id);
    out.put16(r.i_t2_system_id);
    if (!r.b_extended) return;
    // The two low bits are reserved and set to ones: siso_miso 1 and bandwidth 2 give 0x4B.
    out.put8(uint32_t{r.i_siso_miso} << 6 | uint32_t{r.i_bandwidth} << 2 | 0x03u);
    out.put8(uint32_t{r.i_guard_interval} << 5 | uint32_t{r.i_transmission_mode} << 2 |
             flag(r.b_other_frequency_flag, 1) | flag(r.b_tfs_flag, 0));
    for (uint8_t i = 0; i < r.i_cells_number; ++i) {
      const sectab_t2_cell_t& c = r.p_cells[i];
      out.put16(c.i_cell_id);
      // Written in bytes, as entries expects: two frequencies give 8.
      if (r.b_tfs_flag) out.put8(kFrequency * c.i_frequencies_number);
      for (uint8_t f = 0; f < c.i_frequencies_number; ++f)
        out.put32(r.p_centre_frequencies[c.i_first_frequency + f]);
      out.put8(kSubcell * c.i_subcells_number);
      for (uint8_t s = 0; s < c.i_subcells_number; ++s) {
        const sectab_t2_subcell_t& sub = r.p_subcells[c.i_first_subcell + s];
        out.put8(sub.i_cell_id_extension);
        out.put32(sub.i_transposer_frequency);
      }
    }
  }
};

using Codec = zd::extension::Codec<T2DeliverySystem>;

}  // namespace

extern "C" {

SECTAB_API sectab_t2_delivery_system_dr_t* sectab_DecodeT2DeliverySystemDr(
    sectab_descriptor_t* p_descriptor) {
  // Codec is used because the struct has only an extension tag, not a kTag.
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenT2DeliverySystemDr(
    sectab_t2_delivery_system_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
