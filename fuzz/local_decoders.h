// Stand-in table decoders for the packets target: one that sits under the demultiplexer for
// any key and one attached directly to a handle. They gather sections with the decoder base
// the way the table decoders do (restart on a discontinuity or a header change, ignore the
// version already delivered, store by number, deliver when complete), check every section
// they receive, and on delivery read each section's payload as a descriptor loop and release
// everything. The real table decoders take their place, table by table, in table_registry.h.
#pragma once

#include <zederi9/zederi9.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "descriptor_roundtrip.h"
#include "fuzz_support.h"

namespace zdfuzz {

constexpr const char* kLocalSpeaker = "fuzz decoder";
constexpr int kLocalDirectSectionMax = 1024;  // what the directly attached tables accept

// A delivered section agrees with its own bytes, fits the decoder that reassembled it, has
// its payload inside its header and CRC, and a good CRC_32 where it carries one.
inline void check_section(sectab_t* h, sectab_psi_section_t* s, int max_size) {
  require(s != nullptr && s->p_data != nullptr, "a null section was delivered");
  require(s->p_next == nullptr, "a delivered section is linked to others");
  const uint8_t* b = s->p_data;
  require(s->i_table_id == b[0], "i_table_id differs from the section's byte");
  require(s->b_syntax_indicator == ((b[1] & 0x80) != 0), "b_syntax_indicator differs");
  require(s->b_private_indicator == ((b[1] & 0x40) != 0), "b_private_indicator differs");
  require(s->i_length == (((b[1] & 0x0F) << 8) | b[2]), "i_length differs from section_length");
  require(3 + static_cast<int>(s->i_length) <= max_size, "a section longer than its decoder's");
  const bool crc = carries_crc(s->i_table_id, s->b_syntax_indicator);
  const size_t header = s->b_syntax_indicator ? 8 : 3;
  const size_t trailer = (s->b_syntax_indicator || crc) ? 4 : 0;
  require(3u + s->i_length >= header + trailer, "a section shorter than its own header");
  require(s->p_payload_start == b + header, "p_payload_start is not after the header");
  require(s->p_payload_end == b + 3 + s->i_length - trailer, "p_payload_end is misplaced");
  if (crc) require(sectab_ValidPSISection(s), "a section with a bad CRC_32 was delivered");
  if (s->b_syntax_indicator) {
    require(s->i_extension == ((b[3] << 8) | b[4]), "i_extension differs");
    require(s->i_version == ((b[5] >> 1) & 0x1F), "i_version differs");
    require(s->b_current_next == ((b[5] & 1) != 0), "b_current_next differs");
    require(s->i_number == b[6] && s->i_last_number == b[7], "section numbers differ");
  } else {
    require(s->i_extension == 0 && s->i_version == 0 && s->b_current_next && s->i_number == 0 &&
                s->i_last_number == 0,
            "a short-form section with long-form members");
  }
  const bool accepted = sectab_CheckPSISection(h, s, s->i_table_id, kLocalSpeaker);
  require(accepted == (s->b_syntax_indicator || s->i_table_id == 0x70 || s->i_table_id == 0x73),
          "sectab_CheckPSISection decides against its rule");
}

// Building a copy of a delivered section from its members gives the same bytes (reserved bits
// aside, which the builder writes as ones) and, where it carries one, a good CRC_32.
inline void check_rebuild(sectab_t* h, const sectab_psi_section_t* s, int max_size) {
  sectab_psi_section_t* copy = sectab_NewPSISection(max_size);
  if (copy == nullptr) return;
  const size_t total = 3u + s->i_length;
  const size_t header = static_cast<size_t>(s->p_payload_start - s->p_data);
  std::memcpy(copy->p_data, s->p_data, total);
  std::memset(copy->p_data, 0, header);
  copy->i_table_id = s->i_table_id;
  copy->b_syntax_indicator = s->b_syntax_indicator;
  copy->b_private_indicator = s->b_private_indicator;
  copy->i_length = s->i_length;
  copy->i_extension = s->i_extension;
  copy->i_version = s->i_version;
  copy->b_current_next = s->b_current_next;
  copy->i_number = s->i_number;
  copy->i_last_number = s->i_last_number;
  copy->p_payload_start = copy->p_data + header;
  copy->p_payload_end = copy->p_data + (s->p_payload_end - s->p_data);
  sectab_BuildPSISection(h, copy);
  const uint8_t* a = s->p_data;
  const uint8_t* c = copy->p_data;
  bool same =
      a[0] == c[0] && (a[1] & 0xCF) == (c[1] & 0xCF) && (c[1] & 0x30) == 0x30 && a[2] == c[2];
  if (s->b_syntax_indicator)
    same = same && std::memcmp(a + 3, c + 3, 2) == 0 && (a[5] & 0x3F) == (c[5] & 0x3F) &&
           (c[5] & 0xC0) == 0xC0 && a[6] == c[6] && a[7] == c[7];
  same = same && std::memcmp(a + header, c + header,
                             static_cast<size_t>(s->p_payload_end - s->p_payload_start)) == 0;
  if (carries_crc(s->i_table_id, s->b_syntax_indicator))
    same = same && sectab_ValidPSISection(copy);
  sectab_DeletePSISections(copy);
  require(same, "sectab_BuildPSISection does not rebuild a delivered section");
}

// The stand-in's record: the decoder base, then what the gathering compares.
struct LocalDecoder {
  SECTAB_DECODER_COMMON
  bool b_building;            // a table is being collected
  uint8_t i_version;          // of the table being collected
  uint8_t i_current_version;  // of the table last delivered
  bool b_current_next;        // of the table last delivered
};

// A complete table: its sections ascending, 0..last without a gap, each read as a descriptor
// loop (sections numbered above last_section_number do not belong to it).
inline void deliver(LocalDecoder* dec) {
  int previous = -1;
  for (sectab_psi_section_t* s = dec->p_sections; s != nullptr; s = s->p_next) {
    require(s->i_number > previous, "gathered sections out of order or repeated");
    previous = s->i_number;
    if (s->i_number > dec->i_last_section_number) continue;
    exercise_descriptor_loop(s->p_payload_start, s->p_payload_end);
  }
  require(previous >= dec->i_last_section_number, "an incomplete table counted as complete");
}

// The gathering of the table decoders, told once for both stand-ins. `discontinuity` is the
// flag the reassembler sets for this decoder's PID: its own when attached directly, the
// demultiplexer's under it.
inline void local_gather(sectab_t* h, LocalDecoder* dec, bool& discontinuity,
                         sectab_psi_section_t* s, int max_size) {
  check_section(h, s, max_size);
  check_rebuild(h, s, max_size);
  if (discontinuity || dec->b_discontinuity) {
    sectab_decoder_reset(reinterpret_cast<sectab_decoder_t*>(dec), true);
    dec->b_building = false;
    discontinuity = false;
    dec->b_discontinuity = false;
  } else if (dec->b_building) {
    if (s->i_version != dec->i_version || s->i_last_number != dec->i_last_section_number) {
      sectab_decoder_reset(reinterpret_cast<sectab_decoder_t*>(dec), true);
      dec->b_building = false;
    }
  } else if (dec->b_current_valid && s->i_version == dec->i_current_version &&
             s->b_current_next == dec->b_current_next) {
    sectab_DeletePSISections(s);  // the table already delivered
    return;
  }
  if (!dec->b_building) {
    dec->b_building = true;
    dec->i_version = s->i_version;
    dec->i_last_section_number = s->i_last_number;
  }
  const bool current_next = s->b_current_next;
  sectab_decoder_psi_section_add(reinterpret_cast<sectab_decoder_t*>(dec), s);
  if (!sectab_decoder_psi_sections_completed(reinterpret_cast<sectab_decoder_t*>(dec))) return;
  deliver(dec);
  dec->b_current_valid = true;
  dec->i_current_version = dec->i_version;
  dec->b_current_next = current_next;
  sectab_decoder_reset(reinterpret_cast<sectab_decoder_t*>(dec), false);
  dec->b_building = false;
  require(dec->p_sections == nullptr, "sections left after a reset");
}

// --- Under the demultiplexer, for any key -------------------------------------------------

inline sectab_demux_t* demux_of(sectab_t* h) {
  return reinterpret_cast<sectab_demux_t*>(h->p_decoder);
}

// The key of the entry that owns a decoder.
inline uint32_t key_of_decoder(sectab_demux_t* demux, const sectab_decoder_t* decoder) {
  for (sectab_demux_subdec_t* e = demux->p_first_subdec; e != nullptr; e = e->p_next)
    if (e->p_decoder == decoder) return e->i_id;
  fail("a section was routed to a decoder that has no entry");
}

inline void local_subtable_gather(sectab_t* h, sectab_decoder_t* decoder, sectab_psi_section_t* s) {
  sectab_demux_t* demux = demux_of(h);
  require(s != nullptr && (static_cast<uint32_t>(s->i_table_id) << 16 | s->i_extension) ==
                              key_of_decoder(demux, decoder),
          "a section was routed to the decoder of another key");
  local_gather(h, reinterpret_cast<LocalDecoder*>(decoder), demux->b_discontinuity, s,
               demux->i_section_max_size);
}

inline void local_subtable_detach(sectab_t* h, uint8_t table_id, uint16_t extension) {
  sectab_demux_t* demux = demux_of(h);
  sectab_demux_subdec_t* entry = sectab_demuxGetSubDec(demux, table_id, extension);
  require(entry != nullptr, "a detach call for a key that has no entry");
  sectab_DetachDemuxSubDecoder(demux, entry);
  require(sectab_demuxGetSubDec(demux, table_id, extension) == nullptr,
          "an entry is still found after it was unlinked");
  sectab_DeleteDemuxSubDecoder(entry);
}

inline bool local_subtable_attach(sectab_t* h, uint8_t table_id, uint16_t extension) {
  sectab_demux_t* demux = demux_of(h);
  if (sectab_demuxGetSubDec(demux, table_id, extension) != nullptr) return false;
  auto* dec =
      static_cast<sectab_decoder_t*>(sectab_decoder_new(nullptr, 0, true, sizeof(LocalDecoder)));
  if (dec == nullptr) return false;
  sectab_demux_subdec_t* entry = sectab_NewDemuxSubDecoder(
      table_id, extension, &local_subtable_detach, &local_subtable_gather, dec);
  if (entry == nullptr) {
    sectab_decoder_delete(dec);
    return false;
  }
  sectab_AttachDemuxSubDecoder(demux, entry);
  return true;
}

// --- Attached directly to a handle ----------------------------------------------------------

inline void local_direct_gather(sectab_t* h, sectab_psi_section_t* s) {
  auto* dec = reinterpret_cast<LocalDecoder*>(h->p_decoder);
  local_gather(h, dec, dec->b_discontinuity, s, dec->i_section_max_size);
}

inline bool local_direct_attach(sectab_t* h) {
  auto* dec = static_cast<sectab_decoder_t*>(
      sectab_decoder_new(&local_direct_gather, kLocalDirectSectionMax, true, sizeof(LocalDecoder)));
  if (dec == nullptr) return false;
  h->p_decoder = dec;
  return true;
}

inline void local_direct_detach(sectab_t* h) {
  sectab_decoder_delete(h->p_decoder);
  h->p_decoder = nullptr;
}

}  // namespace zdfuzz
