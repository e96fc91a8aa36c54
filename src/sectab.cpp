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

void drop_current(sectab_decoder_t* d) {
  sectab_DeletePSISections(d->p_current_section);
  d->p_current_section = nullptr;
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

// A section has reached its announced length: decode its header, check it and deliver it.
void complete_section(sectab_t* h, sectab_decoder_t* d) {
  sectab_psi_section_t* s = d->p_current_section;
  d->p_current_section = nullptr;  // the gather function owns it from here on
  const uint8_t* b = s->p_data;
  s->i_table_id = b[0];
  s->b_syntax_indicator = (b[1] & 0x80) != 0;
  s->b_private_indicator = (b[1] & 0x40) != 0;
  bool has_crc = zd::section_has_crc(s->i_table_id, s->b_syntax_indicator);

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
  if (s->b_syntax_indicator) {
    s->i_extension = static_cast<uint16_t>((b[3] << 8) | b[4]);
    s->i_version = static_cast<uint8_t>((b[5] >> 1) & 0x1F);
    s->b_current_next = (b[5] & 0x01) != 0;
    s->i_number = b[6];
    s->i_last_number = b[7];
    s->p_payload_start = s->p_data + 8;
  } else {
    s->i_extension = 0;
    s->i_version = 0;
    s->b_current_next = true;
    s->i_number = 0;
    s->i_last_number = 0;
    s->p_payload_start = s->p_data + 3;
  }
  if (d->pf_gather != nullptr)
    d->pf_gather(h, s);
  else
    sectab_DeletePSISections(s);
}

}  // namespace

extern "C" SECTAB_API bool sectab_packet_push(sectab_t* p_sectab, const uint8_t* p_data) {
  if (!ZD_CHECK(kSource, p_sectab)) return false;
  sectab_decoder_t* d = p_sectab->p_decoder;
  if (!ZD_CHECK_AS(kSource, d != nullptr, "p_decoder") || p_data == nullptr) return false;
  const uint8_t* pkt = p_data;

  if (pkt[0] != 0x47) {
    ZD_ERROR(p_sectab, kPsiSpeaker, "not a TS packet");
    return false;
  }

  const int pid = ((pkt[1] & 0x1F) << 8) | pkt[2];
  const uint8_t counter = pkt[3] & 0x0F;
  if (d->i_continuity_counter == 0xFF) {
    d->i_continuity_counter = counter;
  } else {
    const uint8_t previous = d->i_continuity_counter;
    const uint8_t expected = static_cast<uint8_t>((previous + 1) & 0x0F);
    d->i_continuity_counter = counter;
    // Once a packet has been accepted, the next one with its counter is the duplicate that
    // ISO/IEC 13818-1 allows, whether or not a discontinuity is still waiting for a decoder
    // (decoders that never consult the flag leave it set on their PID).
    if (counter == previous) {
      ZD_ERROR(p_sectab, kPsiSpeaker, "TS duplicate (received %d, expected %d) for PID %d", counter,
               expected, pid);
      return false;
    }
    if (counter != expected) {
      ZD_ERROR(p_sectab, kPsiSpeaker, "TS discontinuity (received %d, expected %d) for PID %d",
               counter, expected, pid);
      d->b_discontinuity = true;
      drop_current(d);
    }
  }

  if ((pkt[3] & 0x10) == 0) return false;

  size_t pos = (pkt[3] & 0x20) ? 5u + pkt[4] : 4u;
  // An adaptation field that fills (or claims to overflow) the packet leaves no payload byte.
  if (pos > kPacketSize) pos = kPacketSize;
  // The position of a section announced by the pointer_field, if any. A pointer_field that
  // points at or past the end of the packet announces nothing that this packet can hold.
  bool has_next = false;
  size_t next = 0;
  if ((pkt[1] & 0x40) != 0 && pos < kPacketSize) {
    next = pos + 1 + pkt[pos];
    pos += 1;
    has_next = next < kPacketSize;
  }

  if (d->p_current_section == nullptr) {
    if (!has_next) return false;
    if (!start_section(d)) return false;
    pos = next;
    has_next = false;
  }

  while (true) {
    // A section still in progress must end before the one the pointer_field announces; if it
    // needs more bytes than lie before that position it cannot be whole.
    if (has_next && static_cast<size_t>(d->i_need) > next - pos) {
      ZD_ERROR(p_sectab, kPsiSpeaker, "PSI section truncated by the next section");
      drop_current(d);
      if (!start_section(d)) return false;
      pos = next;
      has_next = false;
    }
    sectab_psi_section_t* s = d->p_current_section;
    const size_t available = kPacketSize - pos;
    const size_t need = static_cast<size_t>(d->i_need);
    if (available < need) {
      std::memcpy(s->p_payload_end, pkt + pos, available);
      s->p_payload_end += available;
      d->i_need -= static_cast<int>(available);
      return true;
    }
    if (need != 0) std::memcpy(s->p_payload_end, pkt + pos, need);
    s->p_payload_end += need;
    pos += need;
    d->i_need = 0;

    if (!d->b_complete_header) {
      d->b_complete_header = true;
      s->i_length = static_cast<uint16_t>(((s->p_data[1] & 0x0F) << 8) | s->p_data[2]);
      d->i_need = s->i_length;
      if (static_cast<int>(s->i_length) > d->i_section_max_size - 3) {
        ZD_ERROR(p_sectab, kPsiSpeaker, "PSI section too long");
        drop_current(d);
        if (!has_next) return true;
        if (!start_section(d)) return false;
        pos = next;
        has_next = false;
      }
      continue;
    }

    complete_section(p_sectab, d);
    // The gather function may have replaced the decoder only against the rules; follow the
    // handle so a section is never written into released memory.
    d = p_sectab->p_decoder;
    if (d == nullptr) return true;
    if (!has_next) {
      if (pos >= kPacketSize || pkt[pos] == 0xFF) return true;
      next = pos;
    }
    if (!start_section(d)) return false;
    pos = next;
    has_next = false;
  }
}
