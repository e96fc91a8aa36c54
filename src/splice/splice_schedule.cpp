// splice_schedule (0x04): events announced ahead in UTC, for the programme or per component.
#include <zederi9/splice/splice_schedule.h>

#include "internal/c_alloc.h"
#include "splice/splice_common.h"

namespace {

using Event = sectab_splice_schedule_event_t;
using Component = sectab_splice_schedule_component_t;

// Translates a splice_schedule between its command bytes and a two-level record: a schedule owns
// events, and an event owns components. SpliceSchedule plugs into the shared decode and generate
// frames and loops over the events, leaving each one to parse_event, event_size or write_event.
// Those three follow the same flags in the same order, so that the computed size equals the bytes
// written. Freeing goes through this function, which drops an event's components before the event
// itself goes.
void release_event(Event* e) noexcept { zd::free_list(e->p_first_component); }

// Starts after splice_event_id, which SpliceSchedule::parse has already read to create the event.
// False means a component could not be added; a read past the end is left for the caller to find
// through in.failed().
bool parse_event(zd::Reader& in, Event& e) noexcept {
  e.b_splice_event_cancel = zd::bit(in.u8(), 7);
  if (e.b_splice_event_cancel) return true;
  const uint8_t flags = in.u8();
  e.b_out_of_network = zd::bit(flags, 7);
  e.b_program_splice = zd::bit(flags, 6);
  e.b_duration = zd::bit(flags, 5);
  e.b_event_id_compliance = zd::bit(flags, 4);
  // A programme splice has one UTC time for the event; otherwise every component brings its own
  // tag and time.
  if (e.b_program_splice) {
    e.i_utc_splice_time = in.u32();
  } else {
    const uint8_t count = in.u8();
    for (unsigned i = 0; i < count && !in.failed(); ++i) {
      const uint8_t tag = in.u8();
      const uint32_t utc = in.u32();
      if (sectab_splice_schedule_component_add(&e, tag, utc) == nullptr) return false;
    }
  }
  zd::splice::read_event_tail(in, e);
  return true;
}

long event_size(const Event& e) noexcept {
  // splice_event_id and the cancel byte, which are all a cancelled event has.
  long n = 5;
  if (e.b_splice_event_cancel) return n;
  n += 1;
  // Without a duration this is 5 + 1 + 4 + 4 = 14 bytes.
  if (e.b_program_splice) return n + 4 + zd::splice::event_tail_size(e);
  const long count = zd::splice::count_of(e.p_first_component);
  if (count > 255) return -1;
  // One count byte, then 5 bytes per component (tag and 32-bit time). Two components with a
  // duration give 6 + 1 + 10 + 9 = 26.
  return n + 1 + 5 * count + zd::splice::event_tail_size(e);
}

void write_event(zd::Writer& out, const Event& e) noexcept {
  zd::splice::write_event_head(out, e.i_splice_event_id, e.b_splice_event_cancel);
  if (e.b_splice_event_cancel) return;
  // Four reserved low bits are ones. The compliance flag is 0x10 here but 0x08 in splice_insert,
  // so the two flag bytes are not interchangeable.
  out.put8((e.b_out_of_network ? 0x80u : 0u) | (e.b_program_splice ? 0x40u : 0u) |
           (e.b_duration ? 0x20u : 0u) | (e.b_event_id_compliance ? 0x10u : 0u) | 0x0Fu);
  if (e.b_program_splice) {
    out.put32(e.i_utc_splice_time);
  } else {
    out.put8(static_cast<uint32_t>(zd::splice::count_of(e.p_first_component)));
    for (const Component* c = e.p_first_component; c != nullptr; c = c->p_next) {
      out.put8(c->i_component_tag);
      out.put32(c->i_utc_splice_time);
    }
  }
  zd::splice::write_event_tail(out, e);
}

struct SpliceSchedule {
  static constexpr uint8_t kType = 0x04;
  using Record = sectab_splice_schedule_t;
  static Record* make(zd::Reader) noexcept { return sectab_splice_schedule_new(); }
  static void release(Record* r) noexcept { sectab_splice_schedule_delete(r); }

  static bool parse(zd::Reader& in, Record& r) noexcept {
    const uint8_t count = in.u8();
    for (unsigned i = 0; i < count && !in.failed(); ++i) {
      // The event joins the record before its fields are parsed, so a failure halfway leaves it to
      // be freed with the record.
      Event* e = sectab_splice_schedule_event_add(&r, in.u32());
      if (e == nullptr || !parse_event(in, *e)) return false;
    }
    return !in.failed();
  }
  static long size(const Record& r) noexcept {
    // The event count is written in one byte.
    if (zd::splice::count_of(r.p_first_event) > 255) return -1;
    long n = 1;
    for (const Event* e = r.p_first_event; e != nullptr; e = e->p_next) {
      const long event = event_size(*e);
      if (event < 0) return -1;
      // The total may pass the limit even with a valid count: 255 programme events with a duration
      // take 1 + 255 * 19 = 4846 bytes, more than kCommandMax (4094), and generate_command refuses
      // them.
      n += event;
    }
    return n;
  }
  static void write(zd::Writer& out, const Record& r) noexcept {
    out.put8(static_cast<uint32_t>(zd::splice::count_of(r.p_first_event)));
    for (const Event* e = r.p_first_event; e != nullptr; e = e->p_next) write_event(out, *e);
  }
};

}  // namespace

long zd::splice::splice_schedule_extent(Reader in) noexcept {
  return extent_of<SpliceSchedule>(in);
}

extern "C" {

SECTAB_API sectab_splice_schedule_t* sectab_splice_schedule_new(void) {
  return zd::zeroed<sectab_splice_schedule_t>();
}

SECTAB_API void sectab_splice_schedule_empty(sectab_splice_schedule_t* p_schedule) {
  if (p_schedule == nullptr) return;
  // release_event runs for the events so that their component lists are freed too.
  zd::free_list(p_schedule->p_first_event, release_event);
  p_schedule->p_first_event = nullptr;
}

SECTAB_API void sectab_splice_schedule_delete(sectab_splice_schedule_t* p_schedule) {
  sectab_splice_schedule_empty(p_schedule);
  std::free(p_schedule);
}

SECTAB_API sectab_splice_schedule_event_t* sectab_splice_schedule_event_add(
    sectab_splice_schedule_t* p_schedule, uint32_t i_splice_event_id) {
  if (p_schedule == nullptr) return nullptr;
  Event* e = zd::zeroed<Event>();
  if (e == nullptr) return nullptr;
  e->i_splice_event_id = i_splice_event_id;
  // Appending at the tail keeps the order of the calls, which is the order write() emits. The
  // schedule owns the event from here on.
  zd::append_tail(p_schedule->p_first_event, e);
  return e;
}

SECTAB_API sectab_splice_schedule_component_t* sectab_splice_schedule_component_add(
    sectab_splice_schedule_event_t* p_event, uint8_t i_component_tag, uint32_t i_utc_splice_time) {
  if (p_event == nullptr) return nullptr;
  Component* c = zd::zeroed<Component>();
  if (c == nullptr) return nullptr;
  *c = {i_component_tag, i_utc_splice_time, nullptr};
  zd::append_tail(p_event->p_first_component, c);
  return c;
}

SECTAB_API sectab_splice_schedule_t* sectab_splice_schedule_decode(const sectab_sis_t* p_sis) {
  return zd::splice::decode_command<SpliceSchedule>(p_sis);
}

SECTAB_API bool sectab_splice_schedule_generate(sectab_sis_t* p_sis,
                                                const sectab_splice_schedule_t* p_schedule) {
  return zd::splice::generate_command<SpliceSchedule>(p_sis, p_schedule);
}

}  // extern "C"
