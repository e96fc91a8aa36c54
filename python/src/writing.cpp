/*
 * Turns Python dicts shaped like the dump tool's table records into PSI/SI sections, and cuts
 * finished sections into transport packets. build_sections hands the dict to generate, which picks
 * a branch by the table's name, reads the members through the checked readers at the top, fills a
 * library record and has the library generate a chain of sections. A cue takes a longer way: its
 * command is put into the SIS record first, then its descriptors are added, then the section is
 * generated. Wrong input leaves as a Python exception from deep inside these steps, so library
 * records are put under an owning guard as soon as they exist. packetize_sections shares only the
 * chain's owner with the builders: it takes section bytes from Python and parses just enough of
 * their headers to link them up.
 */
#include "writing.h"

#include <zederi9/zederi9.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include <zederi9/zederi9.hpp>

namespace zdpy {

namespace {

// A member of a dict as an unsigned value of at most `max`: an int, or the {"value": ...}
// object the records give coded fields. `fallback` < 0 makes it required.
uint64_t field(const py::dict& d, const char* key, uint64_t max, long long fallback = -1) {
  // The fallback is returned as it stands, without the test against max, so a caller has to pass
  // one that is in range.
  if (!d.contains(key)) {
    if (fallback < 0) throw py::value_error(std::string("missing field '") + key + "'");
    return static_cast<uint64_t>(fallback);
  }
  py::object v = d[key];
  // A coded field such as {"value": 2} reads as 2. A dict without "value" stays a dict and is
  // refused by the int test below.
  if (py::isinstance<py::dict>(v) && v.cast<py::dict>().contains("value")) v = v["value"];
  // A bool skips the range test, which is fine as long as max is at least 1, as it is in the calls
  // here.
  if (py::isinstance<py::bool_>(v)) return v.cast<bool>() ? 1 : 0;
  if (!py::isinstance<py::int_>(v))
    throw py::type_error(std::string("field '") + key + "' must be an int, not " +
                         std::string(py::str(v.get_type().attr("__name__"))));
  const long long x = v.cast<long long>();
  if (x < 0 || static_cast<uint64_t>(x) > max)
    throw py::value_error(std::string("field '") + key + "' = " + std::to_string(x) +
                          " is out of range (0 to " + std::to_string(max) + ")");
  return static_cast<uint64_t>(x);
}

// Reads through field with a limit of 1, so True, False, 0 and 1 are taken and 2 is a ValueError.
// A missing flag gives the fallback, so no flag is ever reported as missing.
bool flag(const py::dict& d, const char* key, bool fallback) {
  return field(d, key, 1, fallback ? 1 : 0) != 0;
}

// A missing key gives an empty list, so the callers' loops simply do nothing. Every entry is
// checked to be a dict before the list is returned, which is what lets the callers cast the
// entries without a test of their own.
py::list items(const py::dict& d, const char* key) {
  if (!d.contains(key)) return py::list();
  py::object v = d[key];
  if (!py::isinstance<py::list>(v) && !py::isinstance<py::tuple>(v))
    throw py::type_error(std::string("field '") + key + "' must be a list");
  py::list out;
  for (auto item : v) {
    if (!py::isinstance<py::dict>(item))
      throw py::type_error(std::string("the entries of '") + key + "' must be dicts");
    out.append(item);
  }
  return out;
}

// items(), refused with "`what` holds at most `max` `things`, not N" when longer.
py::list items(const py::dict& d, const char* key, size_t max, const char* what,
               const char* things) {
  // The limits keep a count within the 8-bit casts and the arrays the callers fill from this list,
  // so the check has to come before they start filling.
  py::list out = items(d, key);
  if (out.size() > max)
    throw py::value_error(std::string(what) + " holds at most " + std::to_string(max) + " " +
                          things + ", not " + std::to_string(out.size()));
  return out;
}

// The bytes of a hex str, bytes or bytearray; `what` names it in the errors.
std::string byte_run(const py::object& raw, const std::string& what) {
  if (py::isinstance<py::str>(raw)) {
    // bytes.fromhex skips whitespace between the pairs, so "47 40" and "4740" give the same two
    // bytes. Its own error, for an odd digit count or another character, is replaced by one that
    // names the member.
    try {
      return py::bytes(py::module_::import("builtins").attr("bytes").attr("fromhex")(raw));
    } catch (py::error_already_set&) {
      throw py::value_error(what + " must be hexadecimal");
    }
  }
  if (py::isinstance<py::bytes>(raw) || py::isinstance<py::bytearray>(raw)) return py::bytes(raw);
  throw py::type_error(what + " must be a hex str or bytes");
}

// Each descriptor of d[key] ({"tag": int, "raw": hex str or bytes}) given to add(tag, bytes).
template <class Add>
void descriptors(const py::dict& d, Add add) {
  for (auto item : items(d, "descriptors")) {
    const py::dict desc = item.cast<py::dict>();
    const auto tag = static_cast<uint8_t>(field(desc, "tag", 0xFF));
    if (!desc.contains("raw")) throw py::value_error("a descriptor needs its 'raw' bytes");
    const std::string data = byte_run(desc["raw"], "a descriptor's 'raw'");
    // Tested before the length is cast to 8 bits, where 256 bytes would become a length of 0.
    if (data.size() > 255)
      throw py::value_error("a descriptor holds at most 255 bytes, not " +
                            std::to_string(data.size()));
    // The pointer is good for this call only: data is destroyed at the end of the iteration. A
    // null result is treated as a failed allocation.
    if (add(tag, static_cast<uint8_t>(data.size()),
            reinterpret_cast<const uint8_t*>(data.data())) == nullptr)
      throw std::bad_alloc();
  }
}

// Lets a library constructor or add function be used inside an expression: its null result becomes
// std::bad_alloc, which pybind11 raises as MemoryError, so the callers use the pointer without a
// test.
template <class T>
T* made(T* p) {
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

// Owns a record made with its _new function and releases it with its _delete function.
template <class T, void (*Delete)(T*)>
struct Owned {
  // Set from made() or from a builder that throws instead of returning null, so users read p
  // unchecked. Keep it a local and don't copy it: a copy would release the same record twice.
  T* p;
  ~Owned() { Delete(p); }
};

// A 90 kHz count: an int or the record's {"ticks": ...}.
uint64_t ticks(const py::dict& d, const char* key) {
  // {"ticks": 900000} and a plain 900000 both mean ten seconds. A dict without "ticks" goes on to
  // field, which still accepts a "value" member. The limit is 33 bits, the width of a PTS, and the
  // member is required either way.
  if (d.contains(key) && py::isinstance<py::dict>(d[key])) {
    const py::dict t = d[key].cast<py::dict>();
    if (t.contains("ticks")) return field(t, "ticks", 0x1FFFFFFFFull);
  }
  return field(d, key, 0x1FFFFFFFFull);
}

// The nested dict d[key], required: a missing key is a ValueError and another type a TypeError, so
// the caller can read from the result at once.
py::dict member(const py::dict& d, const char* key) {
  if (!d.contains(key)) throw py::value_error(std::string("missing field '") + key + "'");
  if (!py::isinstance<py::dict>(d[key]))
    throw py::type_error(std::string("field '") + key + "' must be a dict");
  return d[key].cast<py::dict>();
}

// splice_time(): {"time_specified_flag": bool, "pts_time": ticks}.
sectab_splice_time_t splice_time(const py::dict& d) {
  sectab_splice_time_t t{};
  // The flag follows from the presence of pts_time when it is not given: {"pts_time": 900000} is a
  // specified time and {} an unspecified one. An explicit False leaves the time at 0 even if
  // pts_time is there, and an explicit True without it is refused as a missing field.
  t.b_time_specified = flag(d, "time_specified_flag", d.contains("pts_time"));
  if (t.b_time_specified) t.i_pts_time = ticks(d, "pts_time");
  return t;
}

// The flags a splice_insert and a splice_schedule event begin with, and what follows them but
// the times; false for a cancelled event, which carries nothing more.
template <class Event>
bool event_head(Event& e, const py::dict& c) {
  // Both flags are read before the return because a cancelled event still carries them. The rest
  // of the event then keeps the values its record was created with.
  e.b_splice_event_cancel = flag(c, "splice_event_cancel_indicator", false);
  e.b_event_id_compliance = flag(c, "event_id_compliance_flag", true);
  if (e.b_splice_event_cancel) return false;
  e.b_out_of_network = flag(c, "out_of_network_indicator", false);
  e.b_program_splice = flag(c, "program_splice_flag", true);
  // Giving a break_duration is enough to switch the flag on; event_tail reads the dict only if the
  // flag is set.
  e.b_duration = flag(c, "duration_flag", c.contains("break_duration"));
  return true;
}

// Runs after event_head has returned true, since it relies on the b_duration set there. A
// duration_flag of True without a break_duration dict is refused as a missing field; the three
// numbers at the end default to 0.
template <class Event>
void event_tail(Event& e, const py::dict& c) {
  if (e.b_duration) {
    const py::dict b = member(c, "break_duration");
    e.break_duration.b_auto_return = flag(b, "auto_return", false);
    e.break_duration.i_duration = ticks(b, "duration");
  }
  e.i_unique_program_id = static_cast<uint16_t>(field(c, "unique_program_id", 0xFFFF, 0));
  e.i_avail_num = static_cast<uint8_t>(field(c, "avail_num", 0xFF, 0));
  e.i_avails_expected = static_cast<uint8_t>(field(c, "avails_expected", 0xFF, 0));
}

uint32_t utc_splice_time(const py::dict& d) {
  return static_cast<uint32_t>(field(d, "utc_splice_time", 0xFFFFFFFF));
}

// Builds the command in a record of its own, released on return or on an exception, and generates
// it into sis. A false result is passed up to generate_sis, which turns it into a ValueError.
bool splice_insert(sectab_sis_t* sis, const py::dict& c) {
  Owned<sectab_splice_insert_t, sectab_splice_insert_delete> e{made(sectab_splice_insert_new())};
  e.p->i_splice_event_id = static_cast<uint32_t>(field(c, "splice_event_id", 0xFFFFFFFF));
  if (event_head(*e.p, c)) {
    e.p->b_splice_immediate = flag(c, "splice_immediate_flag", false);
    // One time serves the whole program. An immediate splice has no time at all, and a splice by
    // components takes one from each component below instead.
    if (e.p->b_program_splice && !e.p->b_splice_immediate)
      e.p->splice_time = splice_time(member(c, "splice_time"));
    if (!e.p->b_program_splice)
      for (auto item : items(c, "components")) {
        const py::dict k = item.cast<py::dict>();
        sectab_splice_time_t time{};
        // For an immediate splice the component is added with the zeroed time, and a splice_time
        // in its dict is not looked at.
        if (!e.p->b_splice_immediate) time = splice_time(member(k, "splice_time"));
        made(sectab_splice_insert_component_add(
            e.p, static_cast<uint8_t>(field(k, "component_tag", 0xFF)), &time));
      }
    event_tail(*e.p, c);
  }
  return sectab_splice_insert_generate(sis, e.p);
}

bool splice_schedule(sectab_sis_t* sis, const py::dict& c) {
  Owned<sectab_splice_schedule_t, sectab_splice_schedule_delete> s{
      made(sectab_splice_schedule_new())};
  for (auto item : items(c, "events", 255, "a splice_schedule", "events")) {
    const py::dict ev = item.cast<py::dict>();
    sectab_splice_schedule_event_t* e = made(sectab_splice_schedule_event_add(
        s.p, static_cast<uint32_t>(field(ev, "splice_event_id", 0xFFFFFFFF))));
    // The event was already added with its id, so a cancelled one stays in the schedule; only its
    // times and its tail are skipped.
    if (!event_head(*e, ev)) continue;
    // A scheduled event has no immediate form, so a UTC time is required here: one for the
    // program, or one for each component.
    if (e->b_program_splice) {
      e->i_utc_splice_time = utc_splice_time(ev);
    } else {
      for (auto k : items(ev, "components", 255, "a splice_schedule event", "components")) {
        const py::dict component = k.cast<py::dict>();
        made(sectab_splice_schedule_component_add(
            e, static_cast<uint8_t>(field(component, "component_tag", 0xFF)),
            utc_splice_time(component)));
      }
    }
    event_tail(*e, ev);
  }
  return sectab_splice_schedule_generate(sis, s.p);
}

bool private_command(sectab_sis_t* sis, const py::dict& c) {
  const std::string bytes = c.contains("private_bytes")
                                ? byte_run(c["private_bytes"], "the command's 'private_bytes'")
                                : std::string();
  // The 4-byte identifier counts as part of the command, so the 4094 bytes a command may take
  // leave 4094 - 4 = 4090 for the private bytes.
  if (bytes.size() > 0xFFE - 4)
    throw py::value_error("a private_command holds at most 4090 private bytes, not " +
                          std::to_string(bytes.size()));
  sectab_private_command_t command{};
  command.i_identifier = static_cast<uint32_t>(field(c, "identifier", 0xFFFFFFFF));
  command.i_private_length = static_cast<uint16_t>(bytes.size());
  // The command only borrows the buffer of bytes, which has to stay alive and unchanged until the
  // generator below returns.
  command.p_private_bytes =
      reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));  // only read
  return sectab_private_command_generate(sis, &command);
}

// The command of a cue record into the SIS record with the typed generators: every command of
// SCTE 35 from its fields (as the dump tool shows them), any command from its "bytes".
bool sis_command(sectab_sis_t* sis, const py::dict& t) {
  const auto type = static_cast<uint8_t>(field(t, "splice_command_type", 0xFF));
  // Without a splice_command the dict is empty. That is enough for the commands without fields,
  // 0x00 and 0x07, while a splice_insert then fails on its missing splice_event_id.
  const py::dict c = t.contains("splice_command") ? member(t, "splice_command") : py::dict();
  // Given bytes win over typed fields, whatever the type, and are passed on without being parsed.
  if (c.contains("bytes")) {
    const std::string b = byte_run(c["bytes"], "the command's 'bytes'");
    // The limit is 0xFFE and not the full 12 bits because a splice_command_length of 0xFFF stands
    // for an unknown length.
    if (b.size() > 0xFFE)
      throw py::value_error("a splice command holds at most 4094 bytes, not " +
                            std::to_string(b.size()));
    return sectab_sis_command_set(sis, type, reinterpret_cast<const uint8_t*>(b.data()),
                                  static_cast<uint16_t>(b.size()));
  }
  switch (type) {
    case 0x00:
      return sectab_splice_null_generate(sis, nullptr);
    case 0x04:
      return splice_schedule(sis, c);
    case 0x05:
      return splice_insert(sis, c);
    case 0x06: {
      sectab_time_signal_t signal{splice_time(member(c, "splice_time"))};
      return sectab_time_signal_generate(sis, &signal);
    }
    case 0x07: {
      sectab_bandwidth_reservation_t reservation{};
      return sectab_bandwidth_reservation_generate(sis, &reservation);
    }
    case 0xFF:
      return private_command(sis, c);
    default:
      throw py::value_error("a cue's command of type " + std::to_string(type) + " (" +
                            sectab_splice_command_name(type) +
                            ") has no fields to build it from; give its 'bytes'");
  }
}

// The bytes of a UPID's "text" (Latin-1) or "value" (hex str or bytes), into u.i_data.
void upid_data(const py::dict& d, sectab_splice_upid_t& u, bool required) {
  std::string data;
  // "text" wins when both are given. Latin-1 makes one byte of each character, so "é" becomes
  // 0xE9, and a character above U+00FF raises Python's UnicodeEncodeError.
  if (d.contains("text"))
    data = py::bytes(d["text"].attr("encode")("latin-1"));
  else if (d.contains("value"))
    data = byte_run(d["value"], "the UPID's 'value'");
  else if (required)
    throw py::value_error(std::string("a ") + sectab_splice_upid_type_name(u.i_type) +
                          " UPID is built from its 'text' or 'value'");
  // Has to come before the copy and the cast: it bounds what memcpy writes into the record and
  // keeps the length within 8 bits.
  if (data.size() > 255) throw py::value_error("a UPID holds at most 255 bytes");
  std::memcpy(u.i_data, data.data(), data.size());
  u.i_data_length = static_cast<uint8_t>(data.size());
}

// A segmentation UPID from its record, as the dump tool shows it: the typed fields of TI,
// ISAN, EIDR, ATSC, MPU and MID (the nested UPIDs go to `mid`, which must outlive the
// generation), the bytes of "text" or "value" for the others.
void upid(const py::dict& d, sectab_splice_upid_t& u, std::vector<sectab_splice_upid_t>& mid,
          bool nested) {
  u.i_type = static_cast<uint8_t>(field(d, "type", 0xFF, 0));
  switch (u.i_type) {
    case SECTAB_UPID_NOT_USED:
      return;
    case SECTAB_UPID_TI:
      // The limit is the largest signed 64-bit value, because field converts every int through
      // long long.
      u.i_ti = field(d, "ti", UINT64_MAX >> 1);
      return;
    // The two ISAN types share the root and the episode; only the current one also has a version.
    case SECTAB_UPID_ISAN_DEPRECATED:
    case SECTAB_UPID_ISAN:
      u.i_isan_root = field(d, "isan_root", 0xFFFFFFFFFFFFull);
      u.i_isan_episode = static_cast<uint16_t>(field(d, "isan_episode", 0xFFFF));
      if (u.i_type == SECTAB_UPID_ISAN)
        u.i_isan_version = static_cast<uint32_t>(field(d, "isan_version", 0xFFFFFFFF));
      return;
    case SECTAB_UPID_EIDR:
      u.i_eidr_sub_prefix = static_cast<uint16_t>(field(d, "eidr_sub_prefix", 0xFFFF));
      upid_data(d, u, true);
      return;
    case SECTAB_UPID_ATSC:
      u.i_atsc_tsid = static_cast<uint16_t>(field(d, "tsid", 0xFFFF));
      u.i_atsc_end_of_day = static_cast<uint8_t>(field(d, "end_of_day", 0x1F));
      u.i_atsc_unique_for = static_cast<uint16_t>(field(d, "unique_for", 0x1FF));
      // Here, as for MPU, the bytes may be left out and the UPID then carries just its typed
      // fields. EIDR above insists on them.
      upid_data(d, u, false);
      return;
    case SECTAB_UPID_MPU:
      u.i_mpu_format_identifier =
          static_cast<uint32_t>(field(d, "format_identifier", 0xFFFFFFFF));
      upid_data(d, u, false);
      return;
    case SECTAB_UPID_MID:
      if (!nested) {
        const py::list upids = items(d, "upids", 255, "a MID UPID", "UPIDs");
        // The vector gets its full size before the loop, so the references handed to the nested
        // calls stay valid. Those calls pass nested as true and so never reach this assign, which
        // would wipe the entries being filled.
        mid.assign(upids.size(), sectab_splice_upid_t{});
        size_t i = 0;
        for (auto item : upids) upid(item.cast<py::dict>(), mid[i++], mid, true);
        u.i_mid_count = static_cast<uint8_t>(mid.size());
        // p_mid points into the vector's storage, so mid must not grow or be reassigned between
        // here and the generation of the descriptor.
        u.p_mid = mid.empty() ? nullptr : mid.data();
        return;
      }
      break;  // a MID within a MID keeps its bytes
    default:
      break;
  }
  upid_data(d, u, true);
}

// The characters of a text field, at most `max` of them, as Latin-1 bytes.
std::string latin1(const py::dict& d, const char* key, size_t max) {
  // A missing field and one of another type give the same error. The length is measured after
  // encoding, which in Latin-1 equals the number of characters.
  if (!d.contains(key) || !py::isinstance<py::str>(d[key]))
    throw py::value_error(std::string("field '") + key + "' must be a str");
  std::string text = py::bytes(d[key].attr("encode")("latin-1"));
  if (text.size() > max)
    throw py::value_error(std::string("field '") + key + "' holds at most " +
                          std::to_string(max) + " characters");
  return text;
}

sectab_descriptor_t* splice_dtmf(const py::dict& f) {
  sectab_splice_dtmf_dr_t r{};
  r.i_preroll = static_cast<uint8_t>(field(f, "preroll", 0xFF));
  // Seven is the most that the 3-bit dtmf_count of SCTE 35 can express. The characters are copied
  // without a terminator; the count alone says how many are valid.
  const std::string chars = latin1(f, "dtmf_chars", 7);
  r.i_dtmf_count = static_cast<uint8_t>(chars.size());
  std::memcpy(r.i_dtmf_chars, chars.data(), chars.size());
  return sectab_GenSpliceDTMFDr(&r, false);
}

sectab_descriptor_t* splice_time_descriptor(const py::dict& f) {
  sectab_splice_time_dr_t r{};
  // All three members are required. The seconds have 48 bits, hence the wider limit.
  r.i_tai_seconds = field(f, "tai_seconds", 0xFFFFFFFFFFFFull);
  r.i_tai_ns = static_cast<uint32_t>(field(f, "tai_ns", 0xFFFFFFFF));
  r.i_utc_offset = static_cast<uint16_t>(field(f, "utc_offset", 0xFFFF));
  return sectab_GenSpliceTimeDr(&r, false);
}

sectab_descriptor_t* splice_audio(const py::dict& f) {
  sectab_splice_audio_dr_t r{};
  // The limit of 15 is enforced before the loop, so the index that grows with i_audio_count stays
  // below 15.
  for (auto item : items(f, "components", 15, "an audio descriptor", "components")) {
    const py::dict k = item.cast<py::dict>();
    sectab_splice_audio_component_t& a = r.components[r.i_audio_count++];
    a.i_component_tag = static_cast<uint8_t>(field(k, "component_tag", 0xFF));
    const std::string code = latin1(k, "iso_code", 3);
    // latin1 has refused longer codes, so this leaves exactly the three bytes that the copy below
    // reads.
    if (code.size() != 3) throw py::value_error("field 'iso_code' must have 3 characters");
    std::memcpy(a.i_iso_code, code.data(), 3);
    a.i_bit_stream_mode = static_cast<uint8_t>(field(k, "bit_stream_mode", 7));
    a.i_num_channels = static_cast<uint8_t>(field(k, "num_channels", 15));
    a.b_full_srvc_audio = flag(k, "full_srvc_audio", false);
  }
  return sectab_GenSpliceAudioDr(&r, false);
}

// The segmentation descriptor from its fields.
sectab_descriptor_t* segmentation(const py::dict& f) {
  // Declared at this level because r.upid may point into it until the generator has run; moving it
  // into the block below would leave that pointer dangling.
  std::vector<sectab_splice_upid_t> mid;
  // make_unique zeroes the record, so whatever a cancelled event leaves unset is 0 when the
  // descriptor is generated.
  auto seg = std::make_unique<sectab_segmentation_dr_t>();
  sectab_segmentation_dr_t& r = *seg;
  r.i_event_id = static_cast<uint32_t>(field(f, "segmentation_event_id", 0xFFFFFFFF));
  r.b_cancel = flag(f, "segmentation_event_cancel_indicator", false);
  r.b_event_id_compliance = flag(f, "segmentation_event_id_compliance_indicator", true);
  if (!r.b_cancel) {
    r.b_program_segmentation = flag(f, "program_segmentation_flag", true);
    r.b_duration = flag(f, "segmentation_duration_flag", f.contains("segmentation_duration"));
    // Delivery counts as unrestricted unless web_delivery_allowed_flag is present, even as False.
    // The other restriction members do not change this default: {"device_restrictions": 2} alone
    // leaves it true.
    r.b_delivery_not_restricted =
        flag(f, "delivery_not_restricted_flag", !f.contains("web_delivery_allowed_flag"));
    r.b_web_delivery_allowed = flag(f, "web_delivery_allowed_flag", false);
    r.b_no_regional_blackout = flag(f, "no_regional_blackout_flag", false);
    r.b_archive_allowed = flag(f, "archive_allowed_flag", false);
    r.i_device_restrictions = static_cast<uint8_t>(field(f, "device_restrictions", 3, 0));
    if (!r.b_program_segmentation) {
      for (auto item : items(f, "components")) {
        // Tested before the increment below, so the index never reaches the size of the array.
        if (r.i_component_count == SECTAB_SEGMENTATION_COMPONENTS_MAX)
          throw py::value_error("a segmentation descriptor holds at most 39 components");
        const py::dict k = item.cast<py::dict>();
        sectab_segmentation_component_t& c = r.components[r.i_component_count++];
        c.i_component_tag = static_cast<uint8_t>(field(k, "component_tag", 0xFF));
        c.i_pts_offset = ticks(k, "pts_offset");
      }
    }
    // ticks() does not serve here: its limit is 33 bits, about 26.5 hours at 90 kHz, while a
    // segmentation duration has 40 bits. A dict must hold "ticks", anything else is read as a
    // plain count.
    if (r.b_duration) {
      if (f.contains("segmentation_duration") &&
          py::isinstance<py::dict>(f["segmentation_duration"]))
        r.i_duration = field(f["segmentation_duration"].cast<py::dict>(), "ticks", 0xFFFFFFFFFFull);
      else
        r.i_duration = field(f, "segmentation_duration", 0xFFFFFFFFFFull);
    }
    // A missing UPID becomes an empty dict, which upid reads as type 0, the "not used" type of
    // SCTE 35, and so needs no other member.
    const py::dict u =
        f.contains("segmentation_upid") ? member(f, "segmentation_upid") : py::dict();
    upid(u, r.upid, mid, false);
  r.i_type_id = static_cast<uint8_t>(field(f, "segmentation_type_id", 0xFF));
    r.i_segment_num = static_cast<uint8_t>(field(f, "segment_num", 0xFF, 0));
    r.i_segments_expected = static_cast<uint8_t>(field(f, "segments_expected", 0xFF, 0));
    // The presence of sub_segment_num decides, not its value: an explicit 0 still asks for
    // sub-segments. sub_segments_expected on its own does not.
    r.b_sub_segments = f.contains("sub_segment_num");
    r.i_sub_segment_num = static_cast<uint8_t>(field(f, "sub_segment_num", 0xFF, 0));
    r.i_sub_segments_expected = static_cast<uint8_t>(field(f, "sub_segments_expected", 0xFF, 0));
  }
  sectab_descriptor_t* d = sectab_GenSegmentationDr(&r, false);
  if (d == nullptr)
    throw py::value_error(
        "the segmentation descriptor's fields do not make a descriptor (a "
        "UPID of the wrong length, sub-segments for a type without them, or "
        "more than 255 bytes)");
  return d;
}

// A splice descriptor from its "fields", as the dump tool shows them, with the library's
// generators: avail (tag 0), DTMF (1), segmentation (2), time (3) and audio (4). Others are
// given by their "raw".
sectab_descriptor_t* splice_descriptor(const py::dict& desc) {
  // The descriptor returned is never null and belongs to the caller. A tag outside 0 to 4 is
  // refused, but only after "fields" has been found to be a dict.
  const auto tag = field(desc, "tag", 0xFF);
  const py::dict f = member(desc, "fields");
  sectab_descriptor_t* made_dr = nullptr;
  switch (tag) {
    case 0x00: {
      sectab_splice_avail_dr_t avail{
          static_cast<uint32_t>(field(f, "provider_avail_id", 0xFFFFFFFF))};
      made_dr = sectab_GenSpliceAvailDr(&avail, false);
      break;
    }
    case 0x01:
      made_dr = splice_dtmf(f);
      break;
    case 0x02:
      // Returns at once because segmentation tests its own result and gives a more detailed error
      // than the one below.
      return segmentation(f);
    case 0x03:
      made_dr = splice_time_descriptor(f);
      break;
    case 0x04:
      made_dr = splice_audio(f);
      break;
    default:
      throw py::value_error("splice descriptor " + std::to_string(tag) +
                            " is built from its 'raw' bytes; fields build tags 0 to 4");
  }
  if (made_dr == nullptr)
    throw py::value_error("splice descriptor " + std::to_string(tag) +
                          "'s fields do not make a descriptor");
  return made_dr;
}

// A short-form splice_info_section (SCTE 35) from a cue record.
sectab_psi_section_t* generate_sis(sectab_t* h, const py::dict& t) {
  if (flag(t, "encrypted_packet", false)) throw py::value_error("encrypted cues are not built");
  Owned<sectab_sis_t, sectab_sis_delete> sis{made(sectab_sis_new(0xFC, 0, 0, true, 0))};
  // Left out, the adjustment is 0 and the cw_index 0xFF.
  sis.p->i_pts_adjustment = field(t, "pts_adjustment", 0x1FFFFFFFFull, 0);
  sis.p->i_cw_index = static_cast<uint8_t>(field(t, "cw_index", 0xFF, 0xFF));
  // The default of 0xFFF is the value SCTE 35 sets when no tier is in use.
  sis.p->i_tier = static_cast<uint16_t>(field(t, "tier", 0xFFF, 0xFFF));
  // The generators refuse only what does not fit its fields (a count, the command's size).
  if (!sis_command(sis.p, t))
    throw py::value_error("the splice command's fields do not fit a splice command");
  // splice_command_length is the command's size, but for the legacy "unknown" (0xFFF), which a
  // record read from a stream keeps and the generator resolves against the command.
  if (field(t, "splice_command_length", 0xFFF, 0) == 0xFFF) sis.p->i_splice_command_length = 0xFFF;
  // Running size of the descriptor loop. Each descriptor counts its tag and length bytes too, so a
  // payload of 8 bytes adds 10. Raw and built descriptors both go through add, which keeps the sum
  // complete.
  size_t loop = 0;
  const auto add = [&](uint8_t tag, uint8_t n, const uint8_t* b) {
    loop += 2u + n;
    return sectab_sis_descriptor_add(sis.p, tag, n, b);
  };
  py::list raw;
  for (auto item : items(t, "descriptors")) {
    const py::dict desc = item.cast<py::dict>();
    // "raw" wins over "fields". An entry with neither also goes this way, to get the error about
    // its missing raw bytes. Entries are wrapped and passed one at a time so that raw and built
    // descriptors keep the order of the record.
    if (desc.contains("raw") || !desc.contains("fields")) {
      py::list one;
      one.append(desc);
      descriptors(py::dict(py::arg("descriptors") = one), add);
      continue;
    }
    // Released at the end of the iteration, also when an exception passes through.
    Owned<sectab_descriptor_t, sectab_DeleteDescriptors> made_dr{splice_descriptor(desc)};
    add(made_dr.p->i_tag, made_dr.p->i_length, made_dr.p->p_data);
  }
  // Checked before the cast and before the section is generated, so an oversized loop never
  // reaches the generator.
  if (loop > 0x3FF)
    throw py::value_error("the splice descriptors take " + std::to_string(loop) +
                          " bytes, more than a descriptor loop holds (1023)");
  sis.p->i_descriptors_length = static_cast<uint16_t>(loop);
  return sectab_sis_sections_generate(h, sis.p);
}

// Checks only that the name is a str; a name that no branch knows is refused at the end of
// generate.
std::string table_kind(const py::dict& t) {
  if (!t.contains("table") || !py::isinstance<py::str>(t["table"]))
    throw py::value_error("the table needs its 'table' name (pat, pmt, sdt, eit or nit)");
  return t["table"].cast<std::string>();
}

sectab_psi_section_t* generate(sectab_t* h, const py::dict& t) {
  const std::string kind = table_kind(t);
  // These two are read before the branches, so an out-of-range version is refused for a cue as
  // well, although generate_sis does not use it.
  const auto version = static_cast<uint8_t>(field(t, "version", 31, 0));
  const bool current = flag(t, "current_next", true);
  if (kind == "pat") {
    Owned<sectab_pat_t, sectab_pat_delete> pat{made(sectab_pat_new(
        static_cast<uint16_t>(field(t, "transport_stream_id", 0xFFFF)), version, current))};
    for (auto item : items(t, "programs")) {
      const py::dict p = item.cast<py::dict>();
      const auto pid = static_cast<uint16_t>(field(p, "pid", 0x1FFF));
      // PID 0 carries the PAT itself, so no program can have its PMT there.
      if (pid == 0) throw py::value_error("a program's PID must not be 0");
      made(sectab_pat_program_add(pat.p, static_cast<uint16_t>(field(p, "program_number", 0xFFFF)),
                                  pid));
    }
    return sectab_pat_sections_generate(h, pat.p, 253);
  }
  if (kind == "pmt") {
    // A missing pcr_pid becomes 0x1FFF, the value that says the program has no PCR.
    Owned<sectab_pmt_t, sectab_pmt_delete> pmt{
        made(sectab_pmt_new(static_cast<uint16_t>(field(t, "program_number", 0xFFFF)), version,
                            current, static_cast<uint16_t>(field(t, "pcr_pid", 0x1FFF, 0x1FFF))))};
    descriptors(t, [&](uint8_t tag, uint8_t n, const uint8_t* b) {
      return sectab_pmt_descriptor_add(pmt.p, tag, n, b);
    });
    for (auto item : items(t, "streams")) {
      const py::dict s = item.cast<py::dict>();
      sectab_pmt_es_t* es =
          made(sectab_pmt_es_add(pmt.p, static_cast<uint8_t>(field(s, "stream_type", 0xFF)),
                                 static_cast<uint16_t>(field(s, "pid", 0x1FFF))));
      // The same reader as for the program's descriptors, but add is bound to this stream's entry,
      // so they land in its own loop.
      descriptors(s, [&](uint8_t tag, uint8_t n, const uint8_t* b) {
        return sectab_pmt_es_descriptor_add(es, tag, n, b);
      });
    }
    return sectab_pmt_sections_generate(h, pmt.p);
  }
  if (kind == "sdt") {
    const bool actual = flag(t, "actual", true);
    // DVB tells the two kinds apart by table_id alone: 0x42 describes the stream that carries the
    // table, 0x46 another one.
    Owned<sectab_sdt_t, sectab_sdt_delete> sdt{made(sectab_sdt_new(
        actual ? 0x42 : 0x46, static_cast<uint16_t>(field(t, "transport_stream_id", 0xFFFF)),
        version, current, static_cast<uint16_t>(field(t, "original_network_id", 0xFFFF))))};
    for (auto item : items(t, "services")) {
      const py::dict s = item.cast<py::dict>();
      sectab_sdt_service_t* service = made(sectab_sdt_service_add(
          sdt.p, static_cast<uint16_t>(field(s, "service_id", 0xFFFF)),
          flag(s, "eit_schedule", false), flag(s, "eit_present_following", false),
          static_cast<uint8_t>(field(s, "running_status", 7, 0)), flag(s, "free_ca_mode", false)));
      descriptors(s, [&](uint8_t tag, uint8_t n, const uint8_t* b) {
        return sectab_sdt_service_descriptor_add(service, tag, n, b);
      });
    }
    return sectab_sdt_sections_generate(h, sdt.p);
  }
  if (kind == "eit") {
    // The default 0x4E is the present/following table of the actual stream. last_table_id defaults
    // to this same id further down, which describes a schedule that does not go on in another
    // table.
    const auto table_id = static_cast<uint8_t>(field(t, "table_id", 0xFF, 0x4E));
    if (table_id < 0x4E || table_id > 0x6F)
      throw py::value_error("an EIT's table_id is 0x4E to 0x6F, not " + std::to_string(table_id));
    Owned<sectab_eit_t, sectab_eit_delete> eit{made(
        sectab_eit_new(table_id, static_cast<uint16_t>(field(t, "service_id", 0xFFFF)), version,
                       current, static_cast<uint16_t>(field(t, "transport_stream_id", 0xFFFF)),
                       static_cast<uint16_t>(field(t, "original_network_id", 0xFFFF)),
                       static_cast<uint8_t>(field(t, "segment_last_section_number", 0xFF, 0)),
                       static_cast<uint8_t>(field(t, "last_table_id", 0xFF, table_id))))};
    for (auto item : items(t, "events")) {
      const py::dict e = item.cast<py::dict>();
      const auto id = static_cast<uint16_t>(field(e, "event_id", 0xFFFF));
      // Taken in its coded DVB form, six BCD digits: 0x013000 is 1 h 30 min. start_time below is
      // likewise the coded 40-bit field, and nothing is converted here.
      const auto duration = static_cast<uint32_t>(field(e, "duration", 0xFFFFFF));
      const bool free_ca = flag(e, "free_ca_mode", false);
      // An NVOD reference event is added without a start time or running status, so those members
      // are not read for it and start_time may be missing. For other events start_time is
      // required.
      sectab_eit_event_t* event =
          flag(e, "nvod_reference", false)
              ? made(sectab_eit_nvod_event_add(eit.p, id, duration, free_ca, 0))
              : made(sectab_eit_event_add(
                    eit.p, id, field(e, "start_time", 0xFFFFFFFFFFull), duration,
                    static_cast<uint8_t>(field(e, "running_status", 7, 0)), free_ca, 0));
      descriptors(e, [&](uint8_t tag, uint8_t n, const uint8_t* b) {
        return sectab_eit_event_descriptor_add(event, tag, n, b);
      });
    }
    return sectab_eit_sections_generate(h, eit.p, table_id);
  }
  if (kind == "nit") {
    // As for the SDT, the table_id tells the actual network (0x40) from another one (0x41). It is
    // given to the constructor and again to the generator.
    const uint8_t table_id = flag(t, "actual", true) ? 0x40 : 0x41;
    const auto network_id = static_cast<uint16_t>(field(t, "network_id", 0xFFFF));
    Owned<sectab_nit_t, sectab_nit_delete> nit{
        made(sectab_nit_new(table_id, network_id, network_id, version, current))};
    descriptors(t, [&](uint8_t tag, uint8_t n, const uint8_t* b) {
      return sectab_nit_descriptor_add(nit.p, tag, n, b);
    });
    // Both ids are required, since a transport stream is identified by its own id together with
    // its original network.
    for (auto item : items(t, "transport_streams")) {
      const py::dict s = item.cast<py::dict>();
      sectab_nit_ts_t* ts = made(
          sectab_nit_ts_add(nit.p, static_cast<uint16_t>(field(s, "transport_stream_id", 0xFFFF)),
                            static_cast<uint16_t>(field(s, "original_network_id", 0xFFFF))));
      descriptors(s, [&](uint8_t tag, uint8_t n, const uint8_t* b) {
        return sectab_nit_ts_descriptor_add(ts, tag, n, b);
      });
    }
    return sectab_nit_sections_generate(h, nit.p, table_id);
  }
  if (kind == "sis") return generate_sis(h, t);
  throw py::value_error("build() makes pat, pmt, sdt, eit, nit and sis tables, not '" + kind + "'");
}

// Deletes the sections linked from first when it goes out of scope. packetize_sections links each
// section as soon as it is made, so an exception halfway releases those already in the chain.
struct Chain {
  sectab_psi_section_t* first = nullptr;
  ~Chain() { sectab_DeletePSISections(first); }
};

}  // namespace

py::list build_sections(const py::dict& table) {
  // The generators report only what they cut (level 0): such a table is refused.
  std::string cut;
  // The callback captures nothing, as a C function pointer requires, and finds its string through
  // p_user_data. That is set only after sectab_new returns, hence the null test. Only the first
  // message is kept.
  sectab_t* h = sectab_new(
      [](sectab_t* self, int, const char* text) {
        auto* out = static_cast<std::string*>(self->p_user_data);
        if (out != nullptr && out->empty()) *out = text;
      },
      SECTAB_MSG_ERROR);
  if (h == nullptr) throw std::bad_alloc();
  h->p_user_data = &cut;
  // Declared outside the try so the sections outlive the handle, which is deleted on both paths
  // before they are read.
  Chain chain;
  try {
    chain.first = generate(h, table);
  } catch (...) {
    // The handle has no guard of its own, so the exception is caught just to delete it and then
    // goes on unchanged to Python.
    sectab_delete(h);
    throw;
  }
  sectab_delete(h);
  if (chain.first == nullptr) throw std::bad_alloc();
  // Sections were generated but lack part of the table. They are dropped as a whole, so the caller
  // never gets a shortened table in silence.
  if (!cut.empty()) throw py::value_error("the table does not fit its sections: " + cut);
  py::list out;
  // i_length counts only what follows the length field, so the 3 bytes before are added: a PAT
  // with one program has length 5 + 4 + 4 = 13 and gives 16 bytes.
  for (const sectab_psi_section_t* s = chain.first; s != nullptr; s = s->p_next)
    out.append(py::bytes(reinterpret_cast<const char*>(s->p_data), 3u + s->i_length));
  return out;
}

py::tuple packetize_sections(const py::object& sections, int pid, int continuity_counter,
                             bool packed) {
  if (pid < 0 || pid > 0x1FFF)
    throw py::value_error("PID " + std::to_string(pid) + " is out of range (0 to 0x1FFF)");
  if (continuity_counter < 0 || continuity_counter > 15)
    throw py::value_error("continuity_counter " + std::to_string(continuity_counter) +
                          " is out of range (0 to 15)");
  // bytes and str are iterable in Python too, so a single section passed without its list has to
  // be refused by type here.
  if (!py::isinstance<py::iterable>(sections) || py::isinstance<py::bytes>(sections) ||
      py::isinstance<py::str>(sections))
    throw py::type_error("packetize() takes a list of sections (bytes each)");
  Chain chain;
  // tail always points at the link to fill next, first itself and then the p_next of the last
  // section, so the chain keeps the order of the input without being walked again.
  sectab_psi_section_t** tail = &chain.first;
  for (auto item : sections) {
    if (!py::isinstance<py::bytes>(item) && !py::isinstance<py::bytearray>(item))
      throw py::type_error("a section must be bytes, not " +
                           std::string(py::str(item.get_type().attr("__name__"))));
    const std::string b = py::bytes(py::reinterpret_borrow<py::object>(item));
    // The low 4 bits of the second byte and the whole third byte make the length: B0 0D gives 13,
    // so 16 bytes are expected. The cast keeps a third byte of 0x80 or more from being
    // sign-extended. Fewer than 3 bytes give 0, which the next test refuses.
    const size_t length =
        b.size() >= 3 ? 3u + (((b[1] & 0x0Fu) << 8) | static_cast<uint8_t>(b[2])) : 0;
    // A table_id of 0xFF would be taken for stuffing by a receiver, since that is the byte that
    // fills a packet after its last section.
    if (length == 0 || length != b.size() || static_cast<uint8_t>(b[0]) == 0xFF)
      throw py::value_error(
          "a section must be 3 + its section_length bytes, with a table_id "
          "other than 0xFF");
    sectab_psi_section_t* s = sectab_NewPSISection(static_cast<int>(b.size()));
    if (s == nullptr) throw std::bad_alloc();
    *tail = s;
    tail = &s->p_next;
    std::memcpy(s->p_data, b.data(), b.size());
    s->i_table_id = static_cast<uint8_t>(b[0]);
    s->b_syntax_indicator = (b[1] & 0x80) != 0;
    s->i_length = static_cast<uint16_t>(b.size() - 3);
    // With the section syntax the payload lies between 8 header bytes and a 4-byte CRC, so in a
    // 16-byte PAT it is bytes 8 to 11. Without it the payload runs from byte 3 to the end.
    s->p_payload_start = s->p_data + (s->b_syntax_indicator ? 8 : 3);
    s->p_payload_end = s->p_data + b.size() - (s->b_syntax_indicator ? 4 : 0);
  }
  std::vector<uint8_t> out;
  auto cc = static_cast<uint8_t>(continuity_counter);
  // An empty input skips the call and returns empty bytes with the counter as it was given.
  if (chain.first != nullptr &&
      zederi9::packetize(chain.first, static_cast<uint16_t>(pid), cc, out,
                         packed ? zederi9::packetize_mode::packed
                                : zederi9::packetize_mode::aligned) != SECTAB_PACKETIZE_OK)
    throw py::value_error("the sections cannot be cut into packets");
  // The counter goes back with the packets so that a caller can carry it into the next call for
  // the same PID.
  return py::make_tuple(py::bytes(reinterpret_cast<const char*>(out.data()), out.size()), cc);
}

}  // namespace zdpy
