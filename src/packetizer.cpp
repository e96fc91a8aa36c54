// The section packetizer: a chain of built sections -> 188-byte TS packets of one PID.
//
// One layout walk decides every packet (where sections start, the pointer_field, the
// stuffing); it drives either a counter, to size a buffer, or a writer that lays the bytes.
#include <zederi9/packetizer.h>

#include <cstdint>

#include "internal/byte_reader.h"
#include "internal/byte_writer.h"

namespace {

constexpr size_t kPacketSize = SECTAB_TS_PACKET_SIZE;
constexpr size_t kPayloadSize = kPacketSize - 4;
constexpr uint16_t kMaxPid = 0x1FFF;
constexpr uint8_t kMaxContinuityCounter = 0x0F;
// ISO/IEC 13818-1 2.4.4.11: section_length of a private section shall not exceed 4093 (the
// whole section, header included, 4096 bytes).
constexpr uint16_t kMaxSectionLength = 4093;
// A table_id of 0xFF is forbidden: a receiver that finds it where a section could start takes
// it for stuffing.
constexpr uint8_t kStuffingByte = 0xFF;
// Two short-form sections end with a CRC_32 that may lie after p_payload_end or inside the
// payload bounds: the TOT (EN 300 468 5.2.6), whose generator moves p_payload_end past its
// CRC_32, and the splice_info_section (SCTE 35 9.2), whose CRC_32 the short-form rule does not
// count, so that its generator leaves it after p_payload_end and the reassembler inside.
constexpr bool short_form_with_crc(uint8_t table_id) {
  return table_id == 0x73 || table_id == 0xFC;
}

size_t section_size(const sectab_psi_section_t* s) { return 3u + s->i_length; }

bool section_sendable(const sectab_psi_section_t* s) {
  if (s->p_data == nullptr || s->i_length > kMaxSectionLength) return false;
  // Where the section's bytes end by its payload bounds: the CRC_32, where it carries one,
  // follows p_payload_end. Compared as addresses: the pointers are the caller's.
  const auto data = reinterpret_cast<uintptr_t>(s->p_data);
  const auto end = reinterpret_cast<uintptr_t>(s->p_payload_end);
  if (end < data) return false;
  const size_t bounded = end - data;
  const size_t crc = zd::section_has_crc(s->i_table_id, s->b_syntax_indicator) ? 4u : 0u;
  const bool consistent = bounded + crc == section_size(s) ||
                          (short_form_with_crc(s->i_table_id) && !s->b_syntax_indicator &&
                           (bounded == section_size(s) || bounded + 4 == section_size(s)));
  if (!consistent) return false;
  // The receiver reads the length from the bytes, not from the members.
  zd::Reader header(s->p_data, section_size(s));
  const uint8_t table_id = header.u8();
  return header.len12() == s->i_length && table_id != kStuffingByte;
}

// Checks in the order the result list documents. has_output is false for a null callback.
sectab_packetize_result_t check_input(const sectab_psi_section_t* sections, uint16_t pid,
                                      sectab_packetize_mode_t mode, const uint8_t* counter,
                                      bool has_output) {
  if (sections == nullptr) return SECTAB_PACKETIZE_NULL_CHAIN;
  if (pid > kMaxPid) return SECTAB_PACKETIZE_BAD_PID;
  if (counter == nullptr || *counter > kMaxContinuityCounter || !has_output)
    return SECTAB_PACKETIZE_BAD_ARGUMENT;
  if (mode != SECTAB_PACKETIZE_ALIGNED && mode != SECTAB_PACKETIZE_PACKED)
    return SECTAB_PACKETIZE_BAD_ARGUMENT;
  for (const sectab_psi_section_t* s = sections; s != nullptr; s = s->p_next)
    if (!section_sendable(s)) return SECTAB_PACKETIZE_BAD_SECTION;
  return SECTAB_PACKETIZE_OK;
}

// Where the next packet's payload begins: a section of the chain and how many of its bytes
// earlier packets carry. section is null once the whole chain is laid.
struct Cursor {
  const sectab_psi_section_t* section;
  size_t offset;
};

// Lays out one packet from the cursor into the sink and moves the cursor past what it holds.
// A section starts in the packet when the packet begins at a section's first byte, or (packed)
// when the section it continues ends early enough to leave room for the pointer_field and at
// least the next section's first byte. Once a packet has its pointer_field, packed sections
// follow each other in it with no further marker.
template <class Sink>
void lay_packet(Cursor& at, bool packed, Sink& sink) {
  const size_t rest = section_size(at.section) - at.offset;
  const bool starts =
      at.offset == 0 || (packed && at.section->p_next != nullptr && rest + 2 <= kPayloadSize);
  size_t room = kPayloadSize;
  sink.header(starts);
  if (starts) {
    sink.put8(static_cast<uint8_t>(at.offset == 0 ? 0 : rest));  // pointer_field
    room -= 1;
  }
  while (at.section != nullptr && room > 0) {
    const size_t left = section_size(at.section) - at.offset;
    const size_t n = left < room ? left : room;
    sink.put_bytes(at.section->p_data + at.offset, n);
    room -= n;
    at.offset += n;
    if (at.offset < section_size(at.section)) break;
    at.section = at.section->p_next;
    at.offset = 0;
    if (!packed || !starts) break;
  }
  sink.fill(kStuffingByte, room);
}

// Counts packets without laying a byte.
struct CountingSink {
  void header(bool) {}
  void put8(uint8_t) {}
  void put_bytes(const uint8_t*, size_t) {}
  void fill(uint8_t, size_t) {}
};

// Lays the packet's bytes through the bounded writer.
class PacketSink {
 public:
  PacketSink(uint8_t* packet, uint16_t pid, uint8_t counter)
      : w_(packet, kPacketSize), pid_(pid), counter_(counter) {}
  void header(bool unit_start) {
    w_.put8(0x47);
    w_.put16((unit_start ? 0x4000u : 0u) | pid_);
    w_.put8(0x10u | counter_);  // payload only, no adaptation field
  }
  void put8(uint8_t v) { w_.put8(v); }
  void put_bytes(const uint8_t* p, size_t n) { w_.put_bytes(p, n); }
  void fill(uint8_t v, size_t n) { w_.fill(v, n); }

 private:
  zd::Writer w_;
  uint16_t pid_;
  uint8_t counter_;
};

size_t count_packets(const sectab_psi_section_t* sections, bool packed) {
  Cursor at{sections, 0};
  CountingSink sink;
  size_t n = 0;
  for (; at.section != nullptr; ++n) lay_packet(at, packed, sink);
  return n;
}

// Writes the next packet into `packet` with the counter *counter, then advances the counter.
void write_packet(Cursor& at, bool packed, uint16_t pid, uint8_t* counter, uint8_t* packet) {
  PacketSink sink(packet, pid, *counter);
  lay_packet(at, packed, sink);
  *counter = static_cast<uint8_t>((*counter + 1) & kMaxContinuityCounter);
}

void set_count(size_t* out, size_t n) {
  if (out != nullptr) *out = n;
}

}  // namespace

extern "C" {

SECTAB_API sectab_packetize_result_t sectab_PacketizeSections(
    const sectab_psi_section_t* p_sections, uint16_t i_pid, sectab_packetize_mode_t i_mode,
    uint8_t* pi_continuity_counter, uint8_t* p_packets, size_t i_packets_max, size_t* pi_packets) {
  set_count(pi_packets, 0);
  const sectab_packetize_result_t checked =
      check_input(p_sections, i_pid, i_mode, pi_continuity_counter, true);
  if (checked != SECTAB_PACKETIZE_OK) return checked;
  const bool packed = i_mode == SECTAB_PACKETIZE_PACKED;
  const size_t needed = count_packets(p_sections, packed);
  set_count(pi_packets, needed);
  if (p_packets == nullptr) return SECTAB_PACKETIZE_OK;
  if (needed > i_packets_max) return SECTAB_PACKETIZE_BUFFER_TOO_SMALL;
  Cursor at{p_sections, 0};
  for (size_t k = 0; k < needed; ++k)
    write_packet(at, packed, i_pid, pi_continuity_counter, p_packets + k * kPacketSize);
  return SECTAB_PACKETIZE_OK;
}

SECTAB_API sectab_packetize_result_t sectab_PacketizeSectionsToCallback(
    const sectab_psi_section_t* p_sections, uint16_t i_pid, sectab_packetize_mode_t i_mode,
    uint8_t* pi_continuity_counter, sectab_packet_cb pf_packet, void* p_cb_data,
    size_t* pi_packets) {
  set_count(pi_packets, 0);
  const sectab_packetize_result_t checked =
      check_input(p_sections, i_pid, i_mode, pi_continuity_counter, pf_packet != nullptr);
  if (checked != SECTAB_PACKETIZE_OK) return checked;
  const bool packed = i_mode == SECTAB_PACKETIZE_PACKED;
  uint8_t packet[kPacketSize];
  Cursor at{p_sections, 0};
  size_t delivered = 0;
  while (at.section != nullptr) {
    write_packet(at, packed, i_pid, pi_continuity_counter, packet);
    ++delivered;
    set_count(pi_packets, delivered);
    if (!pf_packet(p_cb_data, packet)) return SECTAB_PACKETIZE_STOPPED;
  }
  return SECTAB_PACKETIZE_OK;
}

}  // extern "C"
