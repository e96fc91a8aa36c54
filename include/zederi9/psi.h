/** @file
 * zederi9: PSI sections, their CRC-32, the header check and section building.
 *
 * A section is the unit between packets and tables: the reassembler makes one from packets and
 * hands it to a decoder, a generator makes a chain of them from a table and hands it to the
 * caller (who cuts it into packets with sectab_PacketizeSections, packetizer.h).
 *
 * Whether a section carries a CRC_32 follows from its table_id and syntax indicator: table_ids
 * 0x70, 0x71, 0x72 and 0x7E never do; otherwise a long-form section does, and so does the TOT
 * (0x73) in its short form.
 */
#ifndef ZEDERI9_PSI_H
#define ZEDERI9_PSI_H

#include "common.h"

SECTAB_BEGIN_DECLS

/** The library handle (sectab.h). */
typedef struct sectab_s sectab_t;

/** One PSI section (ISO/IEC 13818-1 2.4.4): header fields decoded into members, raw bytes
 * in p_data. Sections of one table form a chain through p_next. Released with
 * sectab_DeletePSISections, which releases the whole chain. A section handed to a gather
 * function belongs to it; a chain returned by a generator belongs to the caller.
 *
 * The bytes of a section are p_data up to p_payload_end, and four more when it carries a
 * CRC_32: 3 + i_length bytes in all. In a short-form section read from the stream the members
 * marked "long form only" are 0, except b_current_next, which is true. */
typedef struct sectab_psi_section_s {
  uint8_t i_table_id;       /**< table_id */
  bool b_syntax_indicator;  /**< section_syntax_indicator: long form with an 8-byte header */
  bool b_private_indicator; /**< private_indicator */
  uint16_t i_length;        /**< section_length: bytes after the field, CRC_32 included */
  uint16_t i_extension;     /**< table_id_extension (long form only) */
  uint8_t i_version;        /**< version_number, 0..31 (long form only) */
  bool b_current_next;      /**< current_next_indicator (true for short-form sections) */
  uint8_t i_number;         /**< section_number (long form only) */
  uint8_t i_last_number;    /**< last_section_number (long form only) */
  uint8_t* p_data;          /**< the section bytes from table_id on; owned by the section */
  uint8_t* p_payload_start; /**< first byte after the header: p_data + 8 (long form) or
                                 p_data + 3 (short form); null in a new section */
  uint8_t* p_payload_end;   /**< one past the payload; the CRC_32, where present, starts here */
  uint32_t i_crc;           /**< CRC_32 last computed by sectab_CalculateCRC32 */
  struct sectab_psi_section_s* p_next; /**< next section of the chain */
} sectab_psi_section_t;

/** A new zero-filled section with a zero-filled buffer of i_max_size bytes (the largest
 * section it may hold, header and CRC_32 included: 1024 for most tables, 4096 for the EIT and the
 * TOT); null when out of memory. p_payload_end points at p_data; p_payload_start is null. The
 * caller owns it. */
SECTAB_API sectab_psi_section_t* sectab_NewPSISection(int i_max_size);
/** Releases every section of the chain starting at p_section; null is accepted. */
SECTAB_API void sectab_DeletePSISections(sectab_psi_section_t* p_section);
/** The first check of every table decoder: true when the section's table_id is i_table_id and
 * it is in the long form (the short form is accepted only for i_table_id 0x70 and 0x73).
 * Reports a refusal at level 0 and an accepted header at level 2 through the handle, with
 * psz_name as speaker ("PAT decoder", ...). Does not release the section. */
SECTAB_API bool sectab_CheckPSISection(sectab_t* p_sectab, sectab_psi_section_t* p_section,
                                       uint8_t i_table_id, const char* psz_name);
/** True when the CRC-32 (ISO/IEC 13818-1 annex A) over p_data .. p_payload_end + 4, the stored
 * CRC_32 included, is zero: the section is intact. False for a null section or buffer. */
SECTAB_API bool sectab_ValidPSISection(sectab_psi_section_t* p_section);
/** Computes the CRC-32 of p_data .. p_payload_end, stores it in i_crc and writes it
 * big-endian at p_payload_end (which does not move). The buffer must hold 4 bytes there. */
SECTAB_API void sectab_CalculateCRC32(sectab_psi_section_t* p_section);
/** Writes the header bytes of a generated section from its members and appends the CRC_32
 * where the section carries one. The payload must already be written from p_payload_start to
 * p_payload_end and counted in i_length, the four CRC bytes included. The handle serves only for
 * messages (a self-check that finds the CRC wrong reports it at level 0). Generators call it;
 * a program that builds sections by hand calls it last. */
SECTAB_API void sectab_BuildPSISection(sectab_t* p_sectab, sectab_psi_section_t* p_section);

SECTAB_END_DECLS

#endif
