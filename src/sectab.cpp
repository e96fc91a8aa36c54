// The handle and its messages, the decoder base, and section reassembly from TS packets.
#include <zederi9/sectab.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "internal/byte_writer.h"
#include "internal/report.h"
#include "internal/section_pool.h"

namespace {

constexpr const char* kSource = "sectab";
constexpr const char* kPsiSpeaker = "PSI decoder";
constexpr const char* kMiscSpeaker = "misc PSI";
constexpr size_t kPacketSize = 188;

}  // namespace

extern "C" {

// ---------------------------------------------------------------------------------------------
// Handle and messages

SECTAB_API sectab_t* sectab_new(sectab_message_cb pf_message, int i_msg_level) {
  auto* h = static_cast<sectab_t*>(std::calloc(1, sizeof(sectab_t)));
  if (h == nullptr) return nullptr;
  h->pf_message = pf_message;
  h->i_msg_level = i_msg_level;
  return h;
}

SECTAB_API void sectab_delete(sectab_t* p_sectab) {
  if (p_sectab == nullptr) return;
  ZD_CHECK(kSource, p_sectab->p_decoder == NULL);
  std::free(p_sectab);
}

SECTAB_API void sectab_message(sectab_t* p_sectab, int level, const char* format, ...) {
  if (p_sectab == nullptr || p_sectab->i_msg_level <= -1 || level > p_sectab->i_msg_level) return;
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  char* text = nullptr;
  if (n >= 0) {
    text = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
    if (text != nullptr && std::vsnprintf(text, static_cast<size_t>(n) + 1, format, args) < 0) {
      std::free(text);
      text = nullptr;
    }
  }
  va_end(args);
  if (text != nullptr && p_sectab->pf_message != nullptr)
    p_sectab->pf_message(p_sectab, level, text);
  std::free(text);
}

// ---------------------------------------------------------------------------------------------
// Decoder base

SECTAB_API void* sectab_decoder_new(sectab_gather_cb pf_gather, int i_section_max_size,
                                    bool b_discontinuity, size_t psi_size) {
  if (!ZD_CHECK(kSource, psi_size >= sizeof(sectab_decoder_t))) return nullptr;
  auto* d = static_cast<sectab_decoder_t*>(std::calloc(1, psi_size));
  if (d == nullptr) return nullptr;
  std::memcpy(d->i_magic, "psi", 3);
  d->b_discontinuity = b_discontinuity;
  d->i_continuity_counter = 0xFF;
  d->pf_gather = pf_gather;
  d->i_section_max_size = i_section_max_size;
  return d;
}

SECTAB_API void sectab_decoder_reset(sectab_decoder_t* p_decoder, bool b_force) {
  if (!ZD_CHECK(kSource, p_decoder)) return;
  sectab_DeletePSISections(p_decoder->p_sections);
  p_decoder->p_sections = nullptr;
  if (b_force) p_decoder->b_current_valid = false;
}

SECTAB_API bool sectab_decoder_psi_section_add(sectab_decoder_t* p_decoder,
                                               sectab_psi_section_t* p_section) {
  bool ok = ZD_CHECK(kSource, p_decoder);
  ok = ZD_CHECK(kSource, p_section) && ok;
  if (p_section != nullptr) ok = ZD_CHECK(kSource, p_section->p_next == NULL) && ok;
  if (!ok) {
    // The section was handed over: it is released rather than left to leak.
    sectab_DeletePSISections(p_section);
    return false;
  }
  sectab_psi_section_t** link = &p_decoder->p_sections;
  while (*link != nullptr) {
    sectab_psi_section_t* current = *link;
    if (current->i_number == p_section->i_number) {
      p_section->p_next = current->p_next;
      *link = p_section;
      current->p_next = nullptr;
      sectab_DeletePSISections(current);
      return true;
    }
    if (current->i_number > p_section->i_number) break;
    link = &current->p_next;
  }
  p_section->p_next = *link;
  *link = p_section;
  return false;
}

SECTAB_API bool sectab_decoder_psi_sections_completed(sectab_decoder_t* p_decoder) {
  if (!ZD_CHECK(kSource, p_decoder)) return false;
  bool seen_last = false;
  unsigned prev_nr = 0;
  for (sectab_psi_section_t* s = p_decoder->p_sections; s != nullptr; s = s->p_next) {
    ZD_CHECK(kSource, prev_nr < 256);
    if (s->i_number != prev_nr) break;
    if (s->i_number == p_decoder->i_last_section_number) seen_last = true;
    ++prev_nr;
  }
  return seen_last;
}

SECTAB_API void sectab_decoder_delete(sectab_decoder_t* p_decoder) {
  if (!ZD_CHECK(kSource, p_decoder)) return;
  sectab_DeletePSISections(p_decoder->p_sections);
  sectab_DeletePSISections(p_decoder->p_current_section);
  std::free(p_decoder);
}

SECTAB_API bool sectab_decoder_present(sectab_t* p_sectab) {
  return p_sectab != nullptr && p_sectab->p_decoder != nullptr;
}

}  // extern "C"

// ---------------------------------------------------------------------------------------------
// Reassembly

namespace {

// What reassembly uses of a TS packet header (ISO/IEC 13818-1, 2.4.3.2).
struct PacketHeader {
  bool unit_start;  // payload_unit_start_indicator: the payload begins with a pointer_field
  uint16_t pid;
  uint8_t counter;  // continuity_counter
  bool has_adaptation;
  bool has_payload;
};

// The three bytes after the sync byte.
PacketHeader read_packet_header(zd::Reader& packet) {
  const uint16_t flags_and_pid = packet.u16();
  const uint8_t control = packet.u8();
  return {zd::bit(flags_and_pid, 14), static_cast<uint16_t>(flags_and_pid & 0x1FFF),
          static_cast<uint8_t>(control & 0x0F), zd::bit(control, 5), zd::bit(control, 4)};
}

void drop_current(sectab_decoder_t* d) {
  sectab_DeletePSISections(d->p_current_section);
  d->p_current_section = nullptr;
}

// The first packet after attach sets the counter. A packet with the same counter as the last
// one is a duplicate and is ignored; any other gap drops the section in progress, whose missing
// bytes are lost. False for a duplicate.
bool check_continuity(sectab_t* h, sectab_decoder_t* d, const PacketHeader& packet) {
  if (d->i_continuity_counter == 0xFF) {
    d->i_continuity_counter = packet.counter;
    return true;
  }
  const uint8_t previous = d->i_continuity_counter;
  const uint8_t expected = static_cast<uint8_t>((previous + 1) & 0x0F);
  d->i_continuity_counter = packet.counter;
  if (packet.counter == previous) {
    ZD_ERROR(h, kPsiSpeaker, "TS duplicate (received %d, expected %d) for PID %d", packet.counter,
             expected, packet.pid);
    return false;
  }
  if (packet.counter != expected) {
    ZD_ERROR(h, kPsiSpeaker, "TS discontinuity (received %d, expected %d) for PID %d",
             packet.counter, expected, packet.pid);
    d->b_discontinuity = true;
    drop_current(d);
  }
  return true;
}

// The payload of a packet, cut where its pointer_field says a section starts: the bytes before
// that position can only end the section in progress.
struct Payload {
  zd::Reader before_start;  // all of the payload when no section starts in this packet
  zd::Reader from_start;    // from the first byte of the section that starts
  bool has_start;
};

// Reads past the adaptation field and the pointer_field, if any, to the payload.
Payload read_payload_start(zd::Reader& packet, const PacketHeader& header) {
  // An adaptation field that fills (or claims to overflow) the packet leaves no payload byte.
  if (header.has_adaptation) packet.sub(packet.u8());
  if (header.unit_start && !packet.empty()) {
    const uint8_t pointer = packet.u8();
    // A pointer_field that points at or past the end of the packet announces nothing that this
    // packet can hold.
    if (pointer < packet.remaining()) {
      zd::Reader before = packet.sub(pointer);
      return {before, packet.sub(packet.remaining()), true};
    }
  }
  return {packet.sub(packet.remaining()), zd::Reader(), false};
}

// Starts a section at a new-section position. False when it cannot be allocated.
bool start_section(sectab_decoder_t* d) {
  if (d->i_section_max_size < 3) return false;  // could not even hold a header
  d->p_current_section = zd::new_section(d);
  if (d->p_current_section == nullptr) return false;
  d->i_need = 3;
  d->b_complete_header = false;
  return true;
}

// The section's first three bytes are in: section_length says how many follow. False (and the
// section dropped) when they would not fit the decoder's largest section.
bool read_section_length(sectab_t* h, sectab_decoder_t* d) {
  sectab_psi_section_t* s = d->p_current_section;
  zd::Reader header(s->p_data, 3);
  header.skip(1);  // table_id
  s->i_length = header.len12();
  d->b_complete_header = true;
  d->i_need = s->i_length;
  if (static_cast<int>(s->i_length) > d->i_section_max_size - 3) {
    ZD_ERROR(h, kPsiSpeaker, "PSI section too long");
    drop_current(d);
    return false;
  }
  return true;
}

// The fields of the long form's header after section_length (ISO/IEC 13818-1, 2.4.4.10); a
// short-form section has the values of a lone, current section.
void read_section_numbers(sectab_psi_section_t* s, zd::Reader& header) {
  if (!s->b_syntax_indicator) {
    s->i_extension = 0;
    s->i_version = 0;
    s->b_current_next = true;
    s->i_number = 0;
    s->i_last_number = 0;
    s->p_payload_start = s->p_data + header.position();
    return;
  }
  s->i_extension = header.u16();
  const uint8_t version = header.u8();
  s->i_version = static_cast<uint8_t>(zd::bits(version, 5, 1));
  s->b_current_next = zd::bit(version, 0);
  s->i_number = header.u8();
  s->i_last_number = header.u8();
  s->p_payload_start = s->p_data + header.position();
}

// A section has reached its announced length: decode its header, check it and deliver it.
// Once per section, and large: kept out of line so that the steps of every packet stay small.
[[gnu::noinline]] void complete_section(sectab_t* h, sectab_decoder_t* d) {
  sectab_psi_section_t* s = d->p_current_section;
  d->p_current_section = nullptr;  // the gather function owns it from here on
  zd::Reader start(s->p_data, 3);
  s->i_table_id = start.u8();
  const uint8_t flags = start.u8();
  s->b_syntax_indicator = zd::bit(flags, 7);
  s->b_private_indicator = zd::bit(flags, 6);
  const bool has_crc = zd::section_has_crc(s->i_table_id, s->b_syntax_indicator);

  // A section must hold its own header and CRC slot, or its payload bounds would cross.
  if ((s->b_syntax_indicator && s->i_length < 9) || (has_crc && s->i_length < 4)) {
    ZD_ERROR(h, kPsiSpeaker, "PSI section too short");
    zd::release_sections(h, s);
    return;
  }
  if (s->b_syntax_indicator || has_crc) s->p_payload_end -= 4;
  if (has_crc && !sectab_ValidPSISection(s)) {
    ZD_ERROR(h, kMiscSpeaker, "Bad CRC_32 table 0x%x !!!", s->i_table_id);
    zd::release_sections(h, s);
    return;
  }
  // Past the checks the section holds its whole header: 8 bytes in the long form, 3 in the short.
  zd::Reader header(s->p_data, s->b_syntax_indicator ? 8 : 3);
  header.skip(3);
  read_section_numbers(s, header);
  if (d->pf_gather != nullptr)
    d->pf_gather(h, s);
  else
    sectab_DeletePSISections(s);
}

enum class Progress { incomplete, too_long, complete };

// The steps below run for every packet: they are inlined into sectab_packet_push, so that the
// readers and the writer of a packet live in registers and the receive path keeps its speed.

// Copies bytes into the section in progress until it has its header and then its announced
// length; a whole section is delivered.
[[gnu::always_inline]] inline Progress continue_section(sectab_t* h, sectab_decoder_t* d,
                                                        zd::Reader& bytes) {
  while (zd::ReassemblyWriter(d->p_current_section, static_cast<size_t>(d->i_section_max_size),
                              d->i_need)
             .take(bytes)) {
    if (d->b_complete_header) {
      complete_section(h, d);
      return Progress::complete;
    }
    if (!read_section_length(h, d)) return Progress::too_long;
  }
  return Progress::incomplete;
}

// Continues the section in progress with the bytes, then reads the sections that follow it one
// after another until the bytes run out or stuffing (0xFF in place of a table_id) begins.
[[gnu::always_inline]] inline bool read_sections(sectab_t* h, sectab_decoder_t* d,
                                                 zd::Reader& bytes) {
  while (continue_section(h, d, bytes) == Progress::complete) {
    // The gather function may have replaced the decoder only against the rules; follow the
    // handle so a section is never written into released memory.
    d = h->p_decoder;
    if (d == nullptr || bytes.empty() || bytes.peek() == 0xFF) return true;
    if (!start_section(d)) return false;
  }
  return true;
}

// A section still in progress must end before the one the pointer_field announces; if it needs
// more bytes than lie before that position it cannot be whole. False when the gather function
// left the handle without a decoder.
[[gnu::always_inline]] inline bool end_section_before_start(sectab_t* h, sectab_decoder_t* d,
                                                            zd::Reader& before_start) {
  switch (continue_section(h, d, before_start)) {
    case Progress::incomplete:
      ZD_ERROR(h, kPsiSpeaker, "PSI section truncated by the next section");
      drop_current(d);
      return true;
    case Progress::too_long:
      return true;
    case Progress::complete:
      return h->p_decoder != nullptr;
  }
  return true;
}

}  // namespace

extern "C" SECTAB_API bool sectab_packet_push(sectab_t* p_sectab, const uint8_t* p_data) {
  if (!ZD_CHECK(kSource, p_sectab)) return false;
  sectab_decoder_t* d = p_sectab->p_decoder;
  if (!ZD_CHECK_AS(kSource, d != nullptr, "p_decoder") || p_data == nullptr) return false;
  zd::Reader packet(p_data, kPacketSize);
  if (packet.u8() != 0x47) {
    ZD_ERROR(p_sectab, kPsiSpeaker, "not a TS packet");
    return false;
  }
  const PacketHeader header = read_packet_header(packet);
  if (!check_continuity(p_sectab, d, header) || !header.has_payload) return false;

  Payload payload = read_payload_start(packet, header);
  if (d->p_current_section != nullptr) {
    if (!payload.has_start) return read_sections(p_sectab, d, payload.before_start);
    if (!end_section_before_start(p_sectab, d, payload.before_start)) return true;
    d = p_sectab->p_decoder;
  } else if (!payload.has_start) {
    return false;
  }
  if (!start_section(d)) return false;
  return read_sections(p_sectab, d, payload.from_start);
}
