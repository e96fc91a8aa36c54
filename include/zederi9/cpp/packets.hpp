// zederi9 C++ layer: sections cut into packets, and buffers of packets walked and pushed.
// Included by zederi9.hpp.
#ifndef ZEDERI9_CPP_PACKETS_HPP
#define ZEDERI9_CPP_PACKETS_HPP

#include "owners.hpp"

namespace zederi9 {

// ---------------------------------------------------------------------------------------------
// Packetizing: the sections of a chain cut into 188-byte packets of one PID (packetizer.h).
// continuity_counter is the counter of the PID's next packet, and is carried on.

enum class packetize_mode : std::uint8_t {
  aligned = SECTAB_PACKETIZE_ALIGNED,  // every section starts a packet
  packed = SECTAB_PACKETIZE_PACKED     // a section starts where the previous one ends
};

// Appends the packets to out (sectab_PacketizeSections, sized first); on a result other than
// SECTAB_PACKETIZE_OK, out and the counter are as they were.
inline sectab_packetize_result_t packetize(const sectab_psi_section_t* sections, std::uint16_t pid,
                                           std::uint8_t& continuity_counter,
                                           std::vector<std::uint8_t>& out,
                                           packetize_mode mode = packetize_mode::aligned) {
  const auto m = static_cast<sectab_packetize_mode_t>(mode);
  std::size_t count = 0;
  sectab_packetize_result_t r =
      sectab_PacketizeSections(sections, pid, m, &continuity_counter, nullptr, 0, &count);
  if (r != SECTAB_PACKETIZE_OK) return r;
  const std::size_t at = out.size();
  out.resize(at + count * SECTAB_TS_PACKET_SIZE);
  r = sectab_PacketizeSections(sections, pid, m, &continuity_counter, out.data() + at, count,
                               &count);
  if (r != SECTAB_PACKETIZE_OK) out.resize(at);
  return r;
}

namespace detail {
template <class F>
struct packet_call {
  explicit packet_call(F& f) noexcept : fn(f) {}
  F& fn;
#if ZEDERI9_HPP_EXCEPTIONS
  std::exception_ptr error;
#endif
  static bool on_packet(void* data, const std::uint8_t* packet) noexcept {
    auto* call = static_cast<packet_call*>(data);
#if ZEDERI9_HPP_EXCEPTIONS
    try {
#endif
      if constexpr (std::is_same_v<std::invoke_result_t<F&, const std::uint8_t*>, bool>) {
        return call->fn(packet);
      } else {
        call->fn(packet);
        return true;
      }
#if ZEDERI9_HPP_EXCEPTIONS
    } catch (...) {
      call->error = std::current_exception();
      return false;
    }
#endif
  }
};
}  // namespace detail

// Hands each packet to on_packet(const std::uint8_t* packet), which may return false to stop
// (sectab_PacketizeSectionsToCallback). An exception it throws stops the packetizer and is
// rethrown once the C function has returned (the counter then follows the packets delivered).
template <class F, class = std::enable_if_t<std::is_invocable_v<F&, const std::uint8_t*>>>
sectab_packetize_result_t packetize(const sectab_psi_section_t* sections, std::uint16_t pid,
                                    std::uint8_t& continuity_counter, F&& on_packet,
                                    packetize_mode mode = packetize_mode::aligned) {
  detail::packet_call<std::remove_reference_t<F>> call(on_packet);
  const sectab_packetize_result_t r = sectab_PacketizeSectionsToCallback(
      sections, pid, static_cast<sectab_packetize_mode_t>(mode), &continuity_counter,
      &detail::packet_call<std::remove_reference_t<F>>::on_packet, &call, nullptr);
#if ZEDERI9_HPP_EXCEPTIONS
  if (call.error) std::rethrow_exception(call.error);
#endif
  return r;
}

// Sections: their bytes (table_id up to the end of the CRC_32, 3 + section_length bytes) and,
// from an owner or a view, the chain from this section on.
template <class Self>
struct record_access<sectab_psi_section_t, Self, false> {
  bytes data() const noexcept {
    const sectab_psi_section_t* s = record();
    return bytes(s->p_data, std::size_t{3} + s->i_length);
  }
  bytes payload() const noexcept {
    const sectab_psi_section_t* s = record();
    return bytes(s->p_payload_start,
                 static_cast<std::size_t>(s->p_payload_end - s->p_payload_start));
  }
  list<sectab_psi_section_t> sections() const noexcept {
    return list<sectab_psi_section_t>(record());
  }
  // The packets of the chain from this section on: appended to a vector, or handed to a
  // callable (see packetize).
  template <class Out>
  sectab_packetize_result_t packetize(std::uint16_t pid, std::uint8_t& continuity_counter,
                                      Out&& out,
                                      packetize_mode mode = packetize_mode::aligned) const {
    return zederi9::packetize(record(), pid, continuity_counter, std::forward<Out>(out), mode);
  }

 protected:
  sectab_psi_section_t* record() const noexcept { return static_cast<const Self*>(this)->get(); }
};

// ---------------------------------------------------------------------------------------------
// Buffers of packets.

// The size of the units that carry one 188-byte packet: plain transport stream, 192 bytes
// with a 4-byte prefix (time-stamped streams), 204 bytes with 16 trailing bytes (Reed-Solomon
// parity); detect finds it from the sync bytes.
enum class packet_size : std::uint8_t { detect, ts188, m2ts192, rs204 };

struct push_result {
  std::size_t packets = 0;   // 188-byte packets handed on
  std::size_t skipped = 0;   // bytes passed over to find the sync bytes again
  std::size_t consumed = 0;  // bytes used up; the rest begins an incomplete packet: give it
                             // again, in front of the next bytes
  packet_size size = packet_size::detect;  // what was used (detect: no packet found)
};

namespace detail {

inline constexpr std::size_t packet_bytes = 188;
inline constexpr std::uint8_t sync_byte = 0x47;

struct unit_shape {
  std::size_t unit;
  std::size_t prefix;
  packet_size size;
};
inline constexpr unit_shape unit_shapes[] = {
    {188, 0, packet_size::ts188}, {204, 0, packet_size::rs204}, {192, 4, packet_size::m2ts192}};

constexpr const unit_shape* shape_of(packet_size size) noexcept {
  for (const unit_shape& s : unit_shapes)
    if (s.size == size) return &s;
  return nullptr;
}
constexpr const unit_shape* shape_of_unit(int unit) noexcept {
  for (const unit_shape& s : unit_shapes)
    if (static_cast<int>(s.unit) == unit) return &s;
  return nullptr;
}

// Walks the 188-byte packets of a buffer. on_packet(const std::uint8_t*) returns false to
// stop after that packet. A unit is taken only when all of it is in the buffer. Once locked,
// each unit's sync byte is expected one unit further on; at the start of the buffer and after
// a lost sync byte, packets are found by the library's sync rule (sectab_packet_sync,
// zederi9/packet_sync.h). Reads nothing outside the buffer.
template <class OnPacket>
push_result scan(bytes buffer, packet_size wanted, OnPacket&& on_packet) {
  const std::uint8_t* d = buffer.data();
  const std::size_t n = buffer.size();
  push_result r;
  const unit_shape* shape = shape_of(wanted);
  std::size_t pos = 0;     // first byte not yet accounted for
  std::size_t search = 0;  // where to look for a sync byte when not locked
  bool locked = false;
  std::size_t next = 0;  // the sync byte expected when locked

  auto hold = [&](std::size_t at) {
    if (at < pos) at = pos;
    r.skipped += at - pos;
    r.consumed = at;
  };
  while (true) {
    std::size_t c = 0;
    if (locked) {
      if (next < n && d[next] != sync_byte) {
        locked = false;
        search = next - shape->unit + 1;  // a short packet hides the next sync byte in it
        continue;
      }
      if (next >= n || n - next < shape->unit - shape->prefix) {
        hold(next - shape->prefix);
        break;
      }
      c = next;
    } else {
      std::size_t at = 0;
      int unit = 0;
      const sectab_packet_sync_result_t found = sectab_packet_sync(
          d + search, n - search, shape ? static_cast<int>(shape->unit) : 0, &at, &unit);
      if (found == SECTAB_PACKET_SYNC_NONE) {
        hold(n);
        break;
      }
      c = search + at;
      if (found == SECTAB_PACKET_SYNC_MORE) {
        const std::size_t prefix = shape ? shape->prefix : 0;
        hold(c >= prefix ? c - prefix : 0);
        break;
      }
      shape = shape_of_unit(unit);
      locked = true;
    }
    const std::size_t start = c >= shape->prefix ? c - shape->prefix : 0;
    if (start > pos) r.skipped += start - pos;
    pos = c + shape->unit - shape->prefix;
    r.consumed = pos;
    r.size = shape->size;
    ++r.packets;
    next = c + shape->unit;
    if (!on_packet(d + c)) break;
  }
  return r;
}

}  // namespace detail

// Calls f(const std::uint8_t* packet) for each 188-byte packet of the buffer (see push).
template <class F>
push_result for_each_packet(bytes buffer, packet_size size, F&& f) {
  return detail::scan(buffer, size, [&](const std::uint8_t* packet) {
    f(packet);
    return true;
  });
}

// The PID of a 188-byte packet.
constexpr std::uint16_t packet_pid(const std::uint8_t* packet) noexcept {
  return static_cast<std::uint16_t>(((packet[1] & 0x1F) << 8) | packet[2]);
}

}  // namespace zederi9

#endif
