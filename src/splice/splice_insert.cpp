// splice_insert (0x05): an event for the whole programme or per component, at a splice_time or
// immediately, with an optional break_duration.
#include <zederi9/splice/splice_insert.h>

#include "internal/c_alloc.h"
#include "splice/splice_common.h"

namespace {

using Component = sectab_splice_insert_component_t;

// Translates a splice_insert between its command bytes and a record. The shared decode frame calls
// make, parse and, on failure, release; the generate frame calls size and then write. parse, size
// and write have to branch on the same flags in the same order, because generate_command refuses a
// command whose written length differs from size(). The record owns its component list, which
// keeps the order of the bytes and is freed with the record. The same parse measures the command
// when its announced length is the legacy 0xFFF.
struct SpliceInsert {
  static constexpr uint8_t kType = 0x05;
  using Record = sectab_splice_insert_t;
  static Record* make(zd::Reader) noexcept { return sectab_splice_insert_new(); }
  static void release(Record* r) noexcept { sectab_splice_insert_delete(r); }

  static bool parse(zd::Reader& in, Record& r) noexcept {
    r.i_splice_event_id = in.u32();
    r.b_splice_event_cancel = zd::bit(in.u8(), 7);
    // A cancelled event ends after these 5 bytes, and the remaining fields keep the zeros they got
    // from make().
    if (r.b_splice_event_cancel) return !in.failed();
    const uint8_t flags = in.u8();
    r.b_out_of_network = zd::bit(flags, 7);
    r.b_program_splice = zd::bit(flags, 6);
    r.b_duration = zd::bit(flags, 5);
    r.b_splice_immediate = zd::bit(flags, 4);
    r.b_event_id_compliance = zd::bit(flags, 3);
    if (r.b_program_splice && !r.b_splice_immediate)
      r.splice_time = zd::splice::read_splice_time(in);
    if (!r.b_program_splice) {
      const uint8_t count = in.u8();
      // Testing failed() ends the loop when count promises more components than there are bytes;
      // the final return then refuses the command.
      for (unsigned i = 0; i < count && !in.failed(); ++i) {
        const uint8_t tag = in.u8();
        // An immediate splice carries no splice_time after the tag, so the component gets a zeroed
        // one.
        const sectab_splice_time_t t =
            r.b_splice_immediate ? sectab_splice_time_t{} : zd::splice::read_splice_time(in);
        if (sectab_splice_insert_component_add(&r, tag, &t) == nullptr) return false;
      }
    }
    zd::splice::read_event_tail(in, r);
    return !in.failed();
  }

  static long size(const Record& r) noexcept {
    // The splice_event_id takes 4 bytes and the cancel byte 1. A timed programme splice with a
    // duration comes to 5 + 1 + 5 + 9 = 20.
    long n = 5;
    if (r.b_splice_event_cancel) return n;
    n += 1;
    if (r.b_program_splice && !r.b_splice_immediate)
      n += zd::splice::splice_time_size(r.splice_time);
    if (!r.b_program_splice) {
      // component_count is a single byte, so 256 components cannot be announced; -1 makes
      // generate_command refuse the record.
      if (zd::splice::count_of(r.p_first_component) > 255) return -1;
      n += 1;
      for (const Component* c = r.p_first_component; c != nullptr; c = c->p_next)
        n += 1 + (r.b_splice_immediate ? 0 : zd::splice::splice_time_size(c->splice_time));
    }
    return n + zd::splice::event_tail_size(r);
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    zd::splice::write_event_head(out, r.i_splice_event_id, r.b_splice_event_cancel);
    if (r.b_splice_event_cancel) return;
    // The three low bits are reserved and written as ones: out_of_network, program_splice and
    // duration together give 0xE7.
    out.put8((r.b_out_of_network ? 0x80u : 0u) | (r.b_program_splice ? 0x40u : 0u) |
             (r.b_duration ? 0x20u : 0u) | (r.b_splice_immediate ? 0x10u : 0u) |
             (r.b_event_id_compliance ? 0x08u : 0u) | 0x07u);
    if (r.b_program_splice && !r.b_splice_immediate)
      zd::splice::write_splice_time(out, r.splice_time);
    if (!r.b_program_splice) {
      out.put8(static_cast<uint32_t>(zd::splice::count_of(r.p_first_component)));
      for (const Component* c = r.p_first_component; c != nullptr; c = c->p_next) {
        out.put8(c->i_component_tag);
        if (!r.b_splice_immediate) zd::splice::write_splice_time(out, c->splice_time);
      }
    }
    zd::splice::write_event_tail(out, r);
  }
};

}  // namespace

long zd::splice::splice_insert_extent(Reader in) noexcept { return extent_of<SpliceInsert>(in); }

extern "C" {

SECTAB_API sectab_splice_insert_t* sectab_splice_insert_new(void) {
  return zd::zeroed<sectab_splice_insert_t>();
}

SECTAB_API void sectab_splice_insert_empty(sectab_splice_insert_t* p_insert) {
  if (p_insert == nullptr) return;
  zd::free_list(p_insert->p_first_component);
  // Clearing the head lets the record be filled, emptied or deleted again without reaching the
  // freed components.
  p_insert->p_first_component = nullptr;
}

SECTAB_API void sectab_splice_insert_delete(sectab_splice_insert_t* p_insert) {
  sectab_splice_insert_empty(p_insert);
  std::free(p_insert);
}

SECTAB_API sectab_splice_insert_component_t* sectab_splice_insert_component_add(
    sectab_splice_insert_t* p_insert, uint8_t i_component_tag, const sectab_splice_time_t* p_time) {
  if (p_insert == nullptr) return nullptr;
  Component* c = zd::zeroed<Component>();
  if (c == nullptr) return nullptr;
  c->i_component_tag = i_component_tag;
  // Without p_time the component keeps its zeroed splice_time, which is written as "time not
  // specified".
  if (p_time != nullptr) c->splice_time = *p_time;
  zd::append_tail(p_insert->p_first_component, c);
  return c;
}

SECTAB_API sectab_splice_insert_t* sectab_splice_insert_decode(const sectab_sis_t* p_sis) {
  return zd::splice::decode_command<SpliceInsert>(p_sis);
}

SECTAB_API bool sectab_splice_insert_generate(sectab_sis_t* p_sis,
                                              const sectab_splice_insert_t* p_insert) {
  return zd::splice::generate_command<SpliceInsert>(p_sis, p_insert);
}

}  // extern "C"
