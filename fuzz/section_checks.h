// What every generated section chain must be, whatever record it was generated from: each
// section no larger than its table allows, its section_length field equal to i_length and to
// the bytes its payload bounds enclose, its long-form header equal to its members, numbered
// 0, 1, ... with every last_section_number the last number, and a good CRC_32 where it
// carries one. The checks read the section bytes themselves, so a buffer shorter than a
// section shows under ASan.
#pragma once

#include <zederi9/zederi9.h>

#include <cstddef>
#include <cstdint>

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

}  // namespace zdfuzz
