// What every generated section chain must be, whatever record it was generated from: each
// section no larger than its table allows, its section_length field equal to i_length and to
// the bytes its payload bounds enclose, its long-form header equal to its members, numbered
// 0, 1, ... with every last_section_number the last number, and a good CRC_32 where it
// carries one. The checks read the section bytes themselves, so a buffer shorter than a
// section shows under ASan. A valid chain then goes through the library's packetizer and the
// reassembler, and must come back unchanged.
#pragma once

#include <zederi9/zederi9.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_support.h"

namespace zdfuzz {

// Checks a generated chain against the largest section of its table; returns the number of
// sections (0 for a null chain).
inline size_t check_generated_chain(const sectab_psi_section_t* chain, size_t max_size) {
  size_t count = 0;
  for (const sectab_psi_section_t* s = chain; s != nullptr; s = s->p_next, ++count) {
    require(s->p_data != nullptr, "a generated section without its bytes");
    const uint8_t* b = s->p_data;
    const size_t total = 3u + s->i_length;
    require(total <= max_size, "a generated section is larger than its table allows");
    require(b[0] == s->i_table_id, "a generated table_id differs from i_table_id");
    require((((b[1] & 0x0F) << 8) | b[2]) == s->i_length,
            "a generated section_length differs from i_length");
    require(((b[1] & 0x80) != 0) == s->b_syntax_indicator,
            "a generated section_syntax_indicator differs from its member");
    const size_t header = s->b_syntax_indicator ? 8 : 3;
    const bool crc = ends_with_crc(s->i_table_id, s->b_syntax_indicator);
    require(total >= header + (crc ? 4u : 0u), "a generated section shorter than its header");
    require(s->p_payload_start == b + header && s->p_payload_end >= s->p_payload_start &&
                s->p_payload_end <= b + total,
            "generated payload bounds outside the section");
    // The payload ends where the CRC_32 begins, or (as the TOT generator leaves it) after it.
    const size_t end = static_cast<size_t>(s->p_payload_end - b);
    require(end == total || (crc && end + 4 == total),
            "section_length does not count the generated payload");
    if (s->b_syntax_indicator) {
      require(((b[3] << 8) | b[4]) == s->i_extension, "a generated extension differs");
      require(
          ((b[5] >> 1) & 0x1F) == (s->i_version & 0x1F) && ((b[5] & 1) != 0) == s->b_current_next,
          "a generated version or current_next differs");
      require(b[6] == s->i_number && b[7] == s->i_last_number,
              "generated section numbers differ from the members");
      require(s->i_number == count, "generated sections are not numbered 0, 1, ...");
    } else {
      require(s->p_next == nullptr && count == 0, "a short-form table of several sections");
    }
    if (crc) require(crc32_of(b, total) == 0, "a generated section with a bad CRC_32");
  }
  for (const sectab_psi_section_t* s = chain; s != nullptr; s = s->p_next)
    if (s->b_syntax_indicator)
      require(s->i_last_number + 1u == count, "a generated last_section_number is not the last");
  return count;
}

namespace detail {

// A decoder that keeps the bytes of every section the reassembler completes.
struct CaptureDecoder {
  SECTAB_DECODER_COMMON
  std::vector<std::vector<uint8_t>>* sections;
};

inline void capture(sectab_t* h, sectab_psi_section_t* s) {
  auto* d = reinterpret_cast<CaptureDecoder*>(h->p_decoder);
  d->sections->emplace_back(s->p_data, s->p_data + 3 + s->i_length);
  sectab_DeletePSISections(s);
}

}  // namespace detail

// A valid chain through the library's packetizer, in both modes, and back through the
// reassembler: the same sections come out, byte for byte, in order. (A table_id of 0xFF reads
// as stuffing, so the packetizer refuses such a section.)
inline void check_packetized(const sectab_psi_section_t* chain) {
  if (chain == nullptr) return;
  std::vector<std::vector<uint8_t>> sent;
  bool stuffing_id = false;
  for (const sectab_psi_section_t* s = chain; s != nullptr; s = s->p_next) {
    sent.emplace_back(s->p_data, s->p_data + 3 + s->i_length);
    stuffing_id = stuffing_id || s->i_table_id == 0xFF;
  }
  for (const sectab_packetize_mode_t mode : {SECTAB_PACKETIZE_ALIGNED, SECTAB_PACKETIZE_PACKED}) {
    uint8_t counter = 7;
    size_t needed = 0;
    sectab_packetize_result_t result =
        sectab_PacketizeSections(chain, 0x0100, mode, &counter, nullptr, 0, &needed);
    if (stuffing_id) {
      require(result == SECTAB_PACKETIZE_BAD_SECTION, "a section with table_id 0xFF is packetized");
      return;
    }
    require(result == SECTAB_PACKETIZE_OK && needed != 0, "a generated chain is not packetized");
    std::vector<uint8_t> packets(needed * 188);
    size_t written = 0;
    result =
        sectab_PacketizeSections(chain, 0x0100, mode, &counter, packets.data(), needed, &written);
    require(result == SECTAB_PACKETIZE_OK && written == needed,
            "the packetizer writes another number of packets than it counted");
    require(counter == (7 + needed) % 16, "the continuity counter does not follow the packets");

    std::vector<std::vector<uint8_t>> received;
    sectab_t* h = new_handle();
    if (h == nullptr) return;
    auto* d = static_cast<detail::CaptureDecoder*>(
        sectab_decoder_new(&detail::capture, 4096, true, sizeof(detail::CaptureDecoder)));
    if (d != nullptr) {
      d->sections = &received;
      h->p_decoder = reinterpret_cast<sectab_decoder_t*>(d);
      // Each packet from its own 188-byte allocation, so a read past its end shows under ASan.
      std::unique_ptr<uint8_t[]> packet(new uint8_t[188]);
      for (size_t i = 0; i < needed; ++i) {
        std::memcpy(packet.get(), packets.data() + 188 * i, 188);
        sectab_packet_push(h, packet.get());
      }
      sectab_decoder_delete(h->p_decoder);
      h->p_decoder = nullptr;
      require(received == sent, "packetized sections do not come back as they were sent");
    }
    sectab_delete(h);
  }
}

}  // namespace zdfuzz
