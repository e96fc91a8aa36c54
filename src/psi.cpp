// PSI sections: allocation, CRC-32, the header check and building a generated section.
#include <zederi9/psi.h>
#include <zederi9/sectab.h>

#include <cstdlib>

#include "internal/byte_writer.h"
#include "internal/crc32.h"
#include "internal/report.h"
#include "internal/self_check.h"

namespace {
constexpr const char* kSource = "psi";
constexpr const char* kMiscSpeaker = "misc PSI";
}  // namespace

extern "C" {

// The record and its buffer are separate zero-filled allocations that sectab_DeletePSISections
// frees together. Null means that one of them failed, with nothing left allocated.
SECTAB_API sectab_psi_section_t* sectab_NewPSISection(int i_max_size) {
  auto* section = static_cast<sectab_psi_section_t*>(std::calloc(1, sizeof(sectab_psi_section_t)));
  if (section == nullptr) return nullptr;
  size_t size = i_max_size > 0 ? static_cast<size_t>(i_max_size) : 0;
  // A size of zero or less still asks for one byte, so a null here can only mean out of memory.
  section->p_data = static_cast<uint8_t*>(std::calloc(size ? size : 1, 1));
  if (section->p_data == nullptr) {
    std::free(section);
    return nullptr;
  }
  section->p_payload_end = section->p_data;
  return section;
}

SECTAB_API void sectab_DeletePSISections(sectab_psi_section_t* p_section) {
  while (p_section != nullptr) {
    // The link is read before the record that holds it is freed.
    sectab_psi_section_t* next = p_section->p_next;
    std::free(p_section->p_data);
    std::free(p_section);
    p_section = next;
  }
}

SECTAB_API bool sectab_CheckPSISection(sectab_t* p_sectab, sectab_psi_section_t* p_section,
                                       uint8_t i_table_id, const char* psz_name) {
  // Both arguments are tested before returning, so a null handle does not keep a null section from
  // being checked.
  bool handle_ok = ZD_CHECK(kSource, p_sectab);
  bool section_ok = ZD_CHECK(kSource, p_section);
  if (!handle_ok || !section_ok) return false;
  if (p_section->i_table_id != i_table_id) {
    ZD_ERROR(p_sectab, psz_name, "invalid section (table_id == 0x%02x expected 0x%02x)",
             p_section->i_table_id, i_table_id);
    return false;
  }
  // TDT (0x70) and TOT (0x73) are short-form sections, so a clear syntax bit is accepted for them.
  if (!p_section->b_syntax_indicator && i_table_id != 0x70 && i_table_id != 0x73) {
    ZD_ERROR(p_sectab, psz_name, "invalid section (section_syntax_indicator == 0)");
    return false;
  }
  ZD_DEBUG(p_sectab, psz_name,
           "Table version %2d, i_extension %5d, section %3d up to %3d, current %1d",
           p_section->i_version, p_section->i_extension, p_section->i_number,
           p_section->i_last_number, p_section->b_current_next ? 1 : 0);
  return true;
}

SECTAB_API bool sectab_ValidPSISection(sectab_psi_section_t* p_section) {
  if (p_section == nullptr || p_section->p_data == nullptr) return false;
  // The four bytes after p_payload_end are the stored CRC_32. Running the CRC over the data and
  // its own CRC gives zero when they agree.
  size_t size = static_cast<size_t>(p_section->p_payload_end - p_section->p_data) + 4;
  return zd::crc32(p_section->p_data, size) == 0;
}

// The buffer needs four writable bytes past p_payload_end, which stays where it was.
SECTAB_API void sectab_CalculateCRC32(sectab_psi_section_t* p_section) {
  if (!ZD_CHECK(kSource, p_section)) return;
  size_t size = static_cast<size_t>(p_section->p_payload_end - p_section->p_data);
  p_section->i_crc = zd::crc32(p_section->p_data, size);
  uint8_t* at = p_section->p_payload_end;
  at[0] = static_cast<uint8_t>(p_section->i_crc >> 24);
  at[1] = static_cast<uint8_t>(p_section->i_crc >> 16);
  at[2] = static_cast<uint8_t>(p_section->i_crc >> 8);
  at[3] = static_cast<uint8_t>(p_section->i_crc);
}

// Only header and CRC_32 are written here: i_length and p_payload_end must already be final.
SECTAB_API void sectab_BuildPSISection(sectab_t* p_sectab, sectab_psi_section_t* p_section) {
  if (!ZD_CHECK(kSource, p_section)) return;
  sectab_psi_section_t* s = p_section;
  uint8_t* d = s->p_data;
  d[0] = s->i_table_id;
  // With the syntax bit set, the private bit clear and i_length 0x123, this gives 0x80 | 0x30 |
  // 0x01 = 0xB1, and the next byte is 0x23.
  d[1] = static_cast<uint8_t>((s->b_syntax_indicator ? 0x80 : 0x00) |
                              (s->b_private_indicator ? 0x70 : 0x30) | ((s->i_length >> 8) & 0x0F));
  d[2] = static_cast<uint8_t>(s->i_length & 0xFF);
  // In a short-form section the payload starts at byte 3, so these bytes must be left alone.
  if (s->b_syntax_indicator) {
    d[3] = static_cast<uint8_t>(s->i_extension >> 8);
    d[4] = static_cast<uint8_t>(s->i_extension & 0xFF);
    // Version 5 with current_next set gives 0xC0 | 0x0A | 1 = 0xCB.
    d[5] = static_cast<uint8_t>(0xC0 | ((s->i_version & 0x1F) << 1) | (s->b_current_next ? 1 : 0));
    d[6] = s->i_number;
    d[7] = s->i_last_number;
  }
  if (!zd::section_has_crc(s->i_table_id, s->b_syntax_indicator)) return;
  // The CRC covers the header, so it comes after the header bytes.
  sectab_CalculateCRC32(s);
  if (!sectab_ValidPSISection(s) && p_sectab != nullptr) {
    zd::report_self_check(p_sectab, kMiscSpeaker, "* Generated PSI section has a bad CRC_32.  *");
  }
}

}  // extern "C"
