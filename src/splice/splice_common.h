// What the SCTE 35 splice commands share: splice_time() and break_duration() read and written
// once, the decode and generate frame of a typed command over an SIS record's command bytes, and
// the resolution of the legacy splice_command_length 0xFFF.
//
// A command is a struct with:
//   static constexpr uint8_t kType;                      splice_command_type
//   using Record = sectab_<command>_t;
//   static Record* make(Reader bytes);                   a zero-filled record sized for the
//                                                        bytes (null: out of memory)
//   static bool parse(Reader& in, Record& record);       false refuses the command
//   static void release(Record* record);                 frees the record and what it owns
//   static long size(const Record& record);              bytes to generate; negative refuses
//   static void write(Writer& out, const Record& record); writes exactly size() bytes
#pragma once

#include <zederi9/splice/splice_time.h>
#include <zederi9/tables/sis.h>

#include <cstdlib>

#include "internal/byte_reader.h"
#include "internal/byte_writer.h"

namespace zd::splice {

constexpr uint64_t kPts33 = (uint64_t{1} << 33) - 1;
// The largest splice_command_length a command may announce: 0xFFF is the legacy "unknown".
constexpr long kCommandMax = 0xFFE;

// splice_time(): time_specified_flag, then six reserved bits and a 33-bit pts_time, or seven
// reserved bits.
inline sectab_splice_time_t read_splice_time(Reader& in) noexcept {
  sectab_splice_time_t t{};
  const uint8_t first = in.peek();
  t.b_time_specified = bit(first, 7);
  if (t.b_time_specified) {
    t.i_pts_time = in.u40() & kPts33;
  } else {
    in.skip(1);
  }
  return t;
}
constexpr long splice_time_size(const sectab_splice_time_t& t) noexcept {
  return t.b_time_specified ? 5 : 1;
}
inline void write_splice_time(Writer& out, const sectab_splice_time_t& t) noexcept {
  if (t.b_time_specified) {
    out.put40((uint64_t{0xFE} << 32) | (t.i_pts_time & kPts33));
  } else {
    out.put8(0x7F);
  }
}

// break_duration(): auto_return, six reserved bits, a 33-bit duration.
inline sectab_break_duration_t read_break_duration(Reader& in) noexcept {
  const uint64_t v = in.u40();
  return {bit(static_cast<uint32_t>(v >> 32), 7), v & kPts33};
}
constexpr long kBreakDurationSize = 5;
inline void write_break_duration(Writer& out, const sectab_break_duration_t& d) noexcept {
  out.put40((uint64_t{d.b_auto_return ? 0xFEu : 0x7Eu} << 32) | (d.i_duration & kPts33));
}

// The splice_event_id and the byte that follows it in splice_schedule and splice_insert:
// splice_event_cancel_indicator and seven reserved bits.
inline void write_event_head(Writer& out, uint32_t event_id, bool cancel) noexcept {
  out.put32(event_id);
  out.put8(cancel ? 0xFFu : 0x7Fu);
}

// The end of an event of splice_schedule and splice_insert: break_duration when duration_flag
// is set, unique_program_id, avail_num and avails_expected.
template <class E>
void read_event_tail(Reader& in, E& e) noexcept {
  if (e.b_duration) e.break_duration = read_break_duration(in);
  e.i_unique_program_id = in.u16();
  e.i_avail_num = in.u8();
  e.i_avails_expected = in.u8();
}
template <class E>
constexpr long event_tail_size(const E& e) noexcept {
  return (e.b_duration ? kBreakDurationSize : 0) + 4;
}
template <class E>
void write_event_tail(Writer& out, const E& e) noexcept {
  if (e.b_duration) write_break_duration(out, e.break_duration);
  out.put16(e.i_unique_program_id);
  out.put8(e.i_avail_num);
  out.put8(e.i_avails_expected);
}

// Elements of a list linked through p_next.
template <class T>
long count_of(const T* first) noexcept {
  long n = 0;
  for (; first != nullptr; first = first->p_next) ++n;
  return n;
}

// The bytes a command of these types takes at the start of `in`, parsed with its own decoder;
// -1 when its fields run past `in` or out of memory.
long splice_schedule_extent(Reader in) noexcept;
long splice_insert_extent(Reader in) noexcept;
long time_signal_extent(Reader in) noexcept;

// The size of a command announced with the legacy length 0xFFF, found by parsing it from the
// start of `in` (the bytes after splice_command_type); -1 when its type has no length of its own
// (private_command, reserved types) or its fields run past `in`.
inline long legacy_extent(uint8_t type, Reader in) noexcept {
  switch (type) {
    case 0x00:  // splice_null
    case 0x07:  // bandwidth_reservation
      return 0;
    case 0x04:
      return splice_schedule_extent(in);
    case 0x05:
      return splice_insert_extent(in);
    case 0x06:
      return time_signal_extent(in);
    default:
      return -1;
  }
}

// Whether a record's command bytes are what its splice_command_length announces: as many, or
// for the legacy 0xFFF exactly what the command is found to take.
inline bool command_matches_length(const sectab_sis_t& sis) noexcept {
  if (sis.i_splice_command_length != 0xFFF)
    return sis.i_splice_command_size == sis.i_splice_command_length;
  return legacy_extent(sis.i_splice_command_type,
                       Reader(sis.p_splice_command, sis.i_splice_command_size)) ==
         sis.i_splice_command_size;
}

// Whether an SIS record holds the whole, clear command of this type.
inline bool holds_command(const sectab_sis_t* sis, uint8_t type) noexcept {
  if (sis == nullptr || sis->b_encrypted_packet || sis->p_encrypted != nullptr) return false;
  if (sis->p_splice_command == nullptr || sis->i_splice_command_type != type) return false;
  return command_matches_length(*sis);
}

// The extent of a command parsed by its own decoder, for legacy_extent.
template <class C>
long extent_of(Reader in) noexcept {
  Reader command = in.sub(in.remaining());  // counts from the command's first byte
  typename C::Record* record = C::make(command);
  if (record == nullptr) return -1;
  const bool ok = C::parse(command, *record) && !command.failed();
  C::release(record);
  return ok ? static_cast<long>(command.position()) : -1;
}

// The decode frame: the command's fields must take exactly its bytes.
template <class C>
typename C::Record* decode_command(const sectab_sis_t* sis) noexcept {
  if (!holds_command(sis, C::kType)) return nullptr;
  Reader in(sis->p_splice_command, sis->i_splice_command_size);
  typename C::Record* record = C::make(in);
  if (record == nullptr) return nullptr;
  if (!C::parse(in, *record) || in.failed() || !in.empty()) {
    C::release(record);
    return nullptr;
  }
  return record;
}

// The generate frame: the command's bytes are written into a buffer of their size, then set on
// the SIS record.
template <class C>
bool generate_command(sectab_sis_t* sis, const typename C::Record* record) noexcept {
  if (sis == nullptr || record == nullptr || sis->p_encrypted != nullptr) return false;
  const long size = C::size(*record);
  if (size < 0 || size > kCommandMax) return false;
  const auto n = static_cast<size_t>(size);
  auto* bytes = static_cast<uint8_t*>(std::malloc(n ? n : 1));
  if (bytes == nullptr) return false;
  Writer out(bytes, n);
  C::write(out, *record);
  const bool ok = !out.failed() && out.position() == n &&
                  sectab_sis_command_set(sis, C::kType, bytes, static_cast<uint16_t>(n));
  std::free(bytes);
  return ok;
}

}  // namespace zd::splice
