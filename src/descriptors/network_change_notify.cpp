// Network change notify descriptor (0x7F extension 0x07, ETSI EN 300 468 6.4.8): a loop of
// cells, each with a loop of changes of 12 bytes, 16 when they name an invariant transport
// stream.
#include <zederi9/descriptors/network_change_notify.h>

#include "descriptors/extension_tags.h"
#include "descriptors/mpeg_fields.h"

namespace {

using zd::mpeg::flag;

// Takes the array by reference so that its size is deduced; a plain pointer does not compile here.
template <class T, size_t N>
constexpr size_t capacity(const T (&)[N]) noexcept {
  return N;
}

// Codec body for the extension. The changes of all cells share one array in the record; a cell
// names its own by first index and count.
struct NetworkChangeNotify {
  static constexpr uint8_t kExtensionTag = zd::extension::kNetworkChangeNotify;
  using Record = sectab_network_change_notify_dr_t;
  using Change = sectab_network_change_t;

  // Any size passes, an empty payload meaning no cells; parse finds the truncated ones.
  static bool accepts(zd::Reader) noexcept { return true; }
  // Reads one change: 1 + 1 + 5 + 3 + 1 + 1 = 12 bytes, and two more 16-bit ids when the invariant
  // flag is set.
  static bool parse_change(zd::Reader& in, Change& c) noexcept {
    c.i_network_change_id = in.u8();
    c.i_network_change_version = in.u8();
    // Start time and duration are stored as raw coded values, without conversion.
    c.i_start_time_of_change = in.u40();
    c.i_change_duration = in.u24();
    // Three fields share this byte: 0x52 gives category 2, invariant flag set and change type 2.
    const uint8_t kind = in.u8();
    c.i_receiver_category = static_cast<uint8_t>(zd::bits(kind, 7, 5));
    c.b_invariant_ts_present = zd::bit(kind, 4);
    c.i_change_type = static_cast<uint8_t>(zd::bits(kind, 3, 0));
    c.i_message_id = in.u8();
    if (c.b_invariant_ts_present) {
      c.i_invariant_ts_tsid = in.u16();
      c.i_invariant_ts_onid = in.u16();
    }
    return !in.failed();
  }
  // Counts upward in the record, so the cell and change counts must be zero on entry.
  static bool parse(zd::Reader& in, Record& r) noexcept {
    while (!in.failed() && !in.empty()) {
      if (r.i_cells_number >= capacity(r.p_cells)) return false;
      sectab_network_change_cell_t& cell = r.p_cells[r.i_cells_number++];
      cell.i_cell_id = in.u16();
      cell.i_first_change = r.i_changes_number;
      // Confines the changes to this cell's loop; a length of 28 can hold one short and one long
      // change.
      zd::Reader loop = in.sub_exact(in.u8());
      while (!in.failed() && !loop.empty()) {
        if (r.i_changes_number >= capacity(r.p_changes)) return false;
        // Reads from loop, not in, so a change that crosses the end of its cell's loop fails even
        // if the payload goes on.
        if (!parse_change(loop, r.p_changes[r.i_changes_number++])) return false;
        ++cell.i_changes_number;
      }
    }
    return !in.failed();
  }

  // Must follow the same flag as parse_change and write, as the loop length byte is built from it.
  static int change_length(const Change& c) noexcept { return c.b_invariant_ts_present ? 16 : 12; }
  // The loop length of a cell's changes; negative when its range leaves the changes in use.
  static int loop_length(const Record& r, const sectab_network_change_cell_t& cell) noexcept {
    // An int sum, so a large start and count cannot wrap round and pass.
    if (cell.i_first_change + cell.i_changes_number > r.i_changes_number) return -1;
    int n = 0;
    for (uint8_t i = 0; i < cell.i_changes_number; ++i)
      n += change_length(r.p_changes[cell.i_first_change + i]);
    return n;
  }
  // Checks the counts against the arrays first, because loop_length relies on the change count to
  // bound its reads.
  static int length(const Record& r) noexcept {
    if (r.i_cells_number > capacity(r.p_cells) || r.i_changes_number > capacity(r.p_changes))
      return -1;
    int n = 0;
    for (uint8_t i = 0; i < r.i_cells_number; ++i) {
      const int loop = loop_length(r, r.p_cells[i]);
      if (loop < 0) return -1;
      // Two bytes of cell id and the loop length byte precede the changes: one change of 12 and
      // one of 16 make 31.
      n += 3 + loop;
    }
    return n;  // above 254 is refused with the extension tag
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    for (uint8_t i = 0; i < r.i_cells_number; ++i) {
      const sectab_network_change_cell_t& cell = r.p_cells[i];
      out.put16(cell.i_cell_id);
      // Computed again from the same range. It is not negative once length has accepted the
      // record, and a loop above 255 would already push the total over 254.
      out.put8(static_cast<uint32_t>(loop_length(r, cell)));
      for (uint8_t k = 0; k < cell.i_changes_number; ++k) {
        const Change& c = r.p_changes[cell.i_first_change + k];
        out.put8(c.i_network_change_id);
        out.put8(c.i_network_change_version);
        out.put40(c.i_start_time_of_change);
        out.put24(c.i_change_duration);
        out.put8(uint32_t{c.i_receiver_category} << 5 | flag(c.b_invariant_ts_present, 4) |
                 c.i_change_type);
        out.put8(c.i_message_id);
        // Without the flag the change ends here at 12 bytes.
        if (!c.b_invariant_ts_present) continue;
        out.put16(c.i_invariant_ts_tsid);
        out.put16(c.i_invariant_ts_onid);
      }
    }
  }
};

using Codec = zd::extension::Codec<NetworkChangeNotify>;

}  // namespace

extern "C" {

SECTAB_API sectab_network_change_notify_dr_t* sectab_DecodeNetworkChangeNotifyDr(
    sectab_descriptor_t* p_descriptor) {
  return zd::decode<Codec>(p_descriptor);
}

SECTAB_API sectab_descriptor_t* sectab_GenNetworkChangeNotifyDr(
    sectab_network_change_notify_dr_t* p_decoded, bool b_duplicate) {
  return zd::generate<Codec>(p_decoded, b_duplicate);
}

}  // extern "C"
