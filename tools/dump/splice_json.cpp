/*
 * Turns the command of a splice information section into a JSON object for the dump.
 * splice_command_json gathers the section-wide values in a CommandContext and hands the section to
 * typed_fields, which tries the library's command types and, on a match, lets overload resolution
 * pick the command_fields function. The put_ helpers add members to an object their caller owns,
 * so the order of calls sets the order of the output. When no typed decoder takes the command, its
 * raw bytes stand in for the fields.
 */
#include "splice_json.h"

#include <zederi9/zederi9.hpp>

#include "descriptor_fields.h"
#include "text.h"
#include "timefmt.h"

namespace zddump {

namespace {

// What the fields of a command need beyond the command.
struct CommandContext {
  // In 90 kHz ticks; applied to the pts_time values but not to break durations, which are lengths
  // rather than points in time.
  uint64_t pts_adjustment = 0;
  uint8_t gps_utc_offset = 0;
};

// splice_time(): the pts_time as received and in the stream's clock (plus pts_adjustment,
// modulo 2^33).
Json splice_time_json(const sectab_splice_time_t& t, const CommandContext& c) {
  Json j;
  j["time_specified_flag"] = t.b_time_specified;
  // Without the flag there is no time to show, so both pts_time members stay out instead of
  // appearing as zero.
  if (t.b_time_specified) {
    j["pts_time"] = ticks_json(t.i_pts_time);
    // With a pts_time of 8589934000 and an adjustment of 1000, the sum passes 2^33 = 8589934592
    // and wraps to 408.
    j["pts_time_adjusted"] = ticks_json(sectab_splice_pts_adjusted(t.i_pts_time, c.pts_adjustment));
  }
  return j;
}

Json break_duration_json(const sectab_break_duration_t& d) {
  Json j;
  j["auto_return"] = d.b_auto_return;
  j["duration"] = ticks_json(d.i_duration);
  return j;
}

// utc_splice_time: GPS seconds since 1980-01-06T00:00:00Z, shown with the GPS-UTC offset the
// stream gives (0 before any).
void put_utc_splice_time(Json& j, uint32_t seconds, const CommandContext& c) {
  j["utc_splice_time"] = seconds;
  j["utc_splice_time_utc"] = gps_time(seconds, c.gps_utc_offset);
}

// The fields splice_insert and a splice_schedule event share after their flags: duration,
// programme id and avails.
template <class Event>
void put_event_tail(Json& j, const Event& e) {
  // Left out when not set; the duration_flag that put_event_head wrote already accounts for the
  // gap.
  if (e.b_duration) j["break_duration"] = break_duration_json(e.break_duration);
  j["unique_program_id"] = e.i_unique_program_id;
  j["avail_num"] = e.i_avail_num;
  j["avails_expected"] = e.i_avails_expected;
}

// The flags splice_insert and a splice_schedule event begin with; false for a cancelled event,
// which carries nothing more.
template <class Event>
bool put_event_head(Json& j, const Event& e) {
  j["splice_event_id"] = e.i_splice_event_id;
  j["splice_event_cancel_indicator"] = e.b_splice_event_cancel;
  j["event_id_compliance_flag"] = e.b_event_id_compliance;
  // The flags read below have no meaning in a cancelled event, so callers must skip put_event_tail
  // as well when this returns false.
  if (e.b_splice_event_cancel) return false;
  j["out_of_network_indicator"] = e.b_out_of_network;
  j["program_splice_flag"] = e.b_program_splice;
  j["duration_flag"] = e.b_duration;
  return true;
}

// An empty object still fills the optional in typed_fields, so a command without fields counts as
// decoded.
Json command_fields(const sectab_splice_null_t&, const CommandContext&) { return Json::object(); }
Json command_fields(const sectab_bandwidth_reservation_t&, const CommandContext&) {
  return Json::object();
}

Json command_fields(const sectab_splice_schedule_t& s, const CommandContext& c) {
  // Made an array at once, so that a schedule without events shows an empty list and not null.
  Json events = Json::array();
  for (const sectab_splice_schedule_event_t* e = s.p_first_event; e != nullptr; e = e->p_next) {
    Json j;
    // A cancelled event is still pushed below, with just its id and two flags, so the list keeps
    // one entry per event.
    if (put_event_head(j, *e)) {
      if (e->b_program_splice) {
        // A program splice has one time for the whole event; otherwise each component carries its
        // own.
        put_utc_splice_time(j, e->i_utc_splice_time, c);
      } else {
        Json components = Json::array();
        for (const sectab_splice_schedule_component_t* k = e->p_first_component; k != nullptr;
             k = k->p_next) {
          Json component;
          component["component_tag"] = k->i_component_tag;
          put_utc_splice_time(component, k->i_utc_splice_time, c);
          components.push_back(std::move(component));
        }
        j["components"] = std::move(components);
      }
      put_event_tail(j, *e);
    }
    events.push_back(std::move(j));
  }
  Json j;
  j["events"] = std::move(events);
  return j;
}

Json command_fields(const sectab_splice_insert_t& s, const CommandContext& c) {
  Json j;
  if (!put_event_head(j, s)) return j;
  j["splice_immediate_flag"] = s.b_splice_immediate;
  if (s.b_program_splice) {
    // An immediate splice has no time to wait for, so splice_time is omitted here and in the
    // components below.
    if (!s.b_splice_immediate) j["splice_time"] = splice_time_json(s.splice_time, c);
  } else {
    Json components = Json::array();
    for (const sectab_splice_insert_component_t* k = s.p_first_component; k != nullptr;
         k = k->p_next) {
      Json component;
      component["component_tag"] = k->i_component_tag;
      if (!s.b_splice_immediate) component["splice_time"] = splice_time_json(k->splice_time, c);
      components.push_back(std::move(component));
    }
    j["components"] = std::move(components);
  }
  put_event_tail(j, s);
  return j;
}

Json command_fields(const sectab_time_signal_t& s, const CommandContext& c) {
  Json j;
  j["splice_time"] = splice_time_json(s.splice_time, c);
  return j;
}

Json command_fields(const sectab_private_command_t& s, const CommandContext&) {
  Json j;
  fields::identifier(j, "identifier", s.i_identifier);
  j["private_bytes"] = fields::hex_json(s.p_private_bytes, s.i_private_length);
  return j;
}

// The command through the typed decoder of its type, when one takes it.
template <class... Commands>
std::optional<Json> typed_fields(zederi9::detail::type_list<Commands...>, const sectab_sis_t& sis,
                                 const CommandContext& c) {
  std::optional<Json> out;
  // The argument is a null pointer that only carries the command type; it must not be
  // dereferenced.
  auto one = [&](auto* tag) {
    using Command = std::remove_pointer_t<decltype(tag)>;
    // The fold below visits the whole type list, so the test of out turns the remaining calls into
    // no-ops after a success.
    if (out || sis.i_splice_command_type != zederi9::command_traits<Command>::type) return;
    // A decoder that refuses the command leaves out empty, which makes splice_command_json fall
    // back to the bytes.
    if (const zederi9::owned<Command> command = zederi9::decode_command<Command>(&sis))
      out = command_fields(*command, c);
  };
  (one(static_cast<Commands*>(nullptr)), ...);
  return out;
}

}  // namespace

// For example, 2700000 ticks show as 30 seconds; the integer stays beside it as the exact value.
Json ticks_json(uint64_t ticks) {
  Json t;
  t["ticks"] = ticks;
  t["seconds"] = sectab_splice_ticks_to_seconds(ticks);
  return t;
}

Json splice_command_json(const sectab_sis_t& sis, uint8_t gps_utc_offset) {
  const CommandContext c{sis.i_pts_adjustment, gps_utc_offset};
  Json j;
  std::optional<Json> typed = typed_fields(zederi9::detail::all_command_records{}, sis, c);
  // Set first so that it leads the object. No command field may be called "decoded", as the loop
  // below would overwrite this flag.
  j["decoded"] = typed.has_value();
  if (typed) {
    // The values can be moved out because typed is not read again.
    for (auto it = typed->begin(); it != typed->end(); ++it) j[it.key()] = std::move(it.value());
  } else {
    j["bytes"] = fields::hex_json(sis.p_splice_command, sis.i_splice_command_size);
  }
  return j;
}

}  // namespace zddump
