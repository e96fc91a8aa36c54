/* zederi9: PSI sections, their CRC-32, the header check and section building. */
#ifndef ZEDERI9_PSI_H
#define ZEDERI9_PSI_H

#include "common.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_s sectab_t;

/* One PSI section (ISO/IEC 13818-1 2.4.4): header fields decoded into members, raw bytes
 * in p_data. Sections of one table form a chain through p_next. Released with
 * sectab_DeletePSISections, which releases the whole chain. */
typedef struct sectab_psi_section_s {
  uint8_t i_table_id;         /* table_id */
  bool b_syntax_indicator;    /* section_syntax_indicator: long form with an 8-byte header */
  bool b_private_indicator;   /* private_indicator */
  uint16_t i_length;          /* section_length: bytes after the field, CRC_32 included */
  uint16_t i_extension;       /* table_id_extension (long form only) */
  uint8_t i_version;          /* version_number, 0..31 (long form only) */
  bool b_current_next;        /* current_next_indicator (true for short-form sections) */
  uint8_t i_number;           /* section_number (long form only) */
  uint8_t i_last_number;      /* last_section_number (long form only) */
  uint8_t* p_data;            /* the section bytes from table_id on; owned by the section */
  uint8_t* p_payload_start;   /* first byte after the header */
  uint8_t* p_payload_end;     /* one past the payload; the CRC_32, where present, starts here */
  uint32_t i_crc;             /* CRC_32 last computed by sectab_CalculateCRC32 */
  struct sectab_psi_section_s* p_next; /* next section of the chain */
} sectab_psi_section_t;

/* A new zero-filled section with a zero-filled buffer of i_max_size bytes; null when out of
 * memory. p_payload_end points at p_data; p_payload_start is null. */
SECTAB_API sectab_psi_section_t* sectab_NewPSISection(int i_max_size);
/* Releases every section of the chain starting at p_section; null is accepted. */
SECTAB_API void sectab_DeletePSISections(sectab_psi_section_t* p_section);
/* The first check of every table decoder: table_id and syntax indicator. Reports through the
 * handle with psz_name as speaker. Does not release the section. */
SECTAB_API bool sectab_CheckPSISection(sectab_t* p_sectab, sectab_psi_section_t* p_section,
                                       uint8_t i_table_id, const char* psz_name);
/* True when the CRC-32 over p_data .. p_payload_end + 4 (stored CRC included) is zero. */
SECTAB_API bool sectab_ValidPSISection(sectab_psi_section_t* p_section);
/* Computes the CRC-32 of p_data .. p_payload_end, stores it in i_crc and writes it
 * big-endian at p_payload_end (which does not move). */
SECTAB_API void sectab_CalculateCRC32(sectab_psi_section_t* p_section);
/* Writes the header bytes of a generated section from its members and appends the CRC_32
 * where the section carries one. */
SECTAB_API void sectab_BuildPSISection(sectab_t* p_sectab, sectab_psi_section_t* p_section);

SECTAB_END_DECLS

#endif
