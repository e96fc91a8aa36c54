/** @file
 * zederi9: the private_command of SCTE 35 (splice_command_type 0xFF): a 32-bit identifier (a
 * format_identifier registered with SMPTE) and bytes whose meaning the identifier's owner
 * defines. Decoded and generated as splice_time.h describes for every command.
 */
#ifndef ZEDERI9_SPLICE_PRIVATE_COMMAND_H
#define ZEDERI9_SPLICE_PRIVATE_COMMAND_H

#include "../tables/sis.h"
#include "splice_time.h"

SECTAB_BEGIN_DECLS

/** A private_command. A decoded record carries its private bytes right behind itself in the same
 * allocation, so sectab_private_command_delete releases both. */
typedef struct sectab_private_command_s {
  uint32_t i_identifier;     /**< identifier, e.g. 0x43554549 ("CUEI") */
  uint16_t i_private_length; /**< bytes of private_byte: what follows the identifier */
  uint8_t* p_private_bytes;  /**< the private bytes: behind the record in a decoded one; the
                                  caller's in a record it builds (may be null with length 0) */
} sectab_private_command_t;

/** A new record (caller's, sectab_private_command_delete) for an SIS record holding a
 * private_command of at least 4 bytes; null otherwise (see splice_time.h). */
SECTAB_API sectab_private_command_t* sectab_private_command_decode(const sectab_sis_t* p_sis);
/** Makes p_sis carry *p_command: type 0xFF, the identifier and the i_private_length bytes at
 * p_private_bytes. False as splice_time.h says, or when p_private_bytes is null behind a non-zero
 * length. */
SECTAB_API bool sectab_private_command_generate(sectab_sis_t* p_sis,
                                                const sectab_private_command_t* p_command);
/** Releases a decoded record and its bytes; null is accepted. */
SECTAB_API void sectab_private_command_delete(sectab_private_command_t* p_command);

SECTAB_END_DECLS

#endif
