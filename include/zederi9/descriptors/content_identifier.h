/** @file
 * zederi9: the content identifier descriptor (tag 0x76, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_CONTENT_IDENTIFIER_H
#define ZEDERI9_DESCRIPTORS_CONTENT_IDENTIFIER_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One CRID: carried in the descriptor (location 0) or referenced through a CRI table
 * (location 1). The two forms share the same storage. */
typedef struct sectab_content_id_entry_s {
  uint8_t i_crid_type;     /**< crid_type, 6 bits */
  uint8_t i_crid_location; /**< crid_location, 2 bits: 0 or 1 in a decoded record */
  /* clang-format off */
#ifdef __GNUC__
  __extension__ /* an unnamed union is C11; GNU compilers take it in C99 too */
#endif
  union {
    uint8_t i_crid_bytes[254]; /**< location 0: the CRID bytes followed by a zero byte */
    uint16_t i_crid_ref;       /**< location 1: crid_ref, the CRID's number in the CRI table */
  };
  /* clang-format on */
} sectab_content_id_entry_t;

/** The CRIDs (TV-Anytime content references) of an event. */
typedef struct sectab_content_id_dr_s {
  uint8_t i_number_of_entries;             /**< entries of p_entries in use, at most 85 */
  sectab_content_id_entry_t p_entries[85]; /**< the entries in wire order */
} sectab_content_id_dr_t;

/** The decoded record of a descriptor with tag 0x76, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, an entry with crid_location 2 or 3, an entry whose CRID
 * bytes or crid_ref run past the end of the descriptor, or out of memory. Entries are read while
 * the position is below min(length, 85). There is no generator. */
SECTAB_API sectab_content_id_dr_t* sectab_DecodeContentIdDr(sectab_descriptor_t* p_descriptor);

SECTAB_END_DECLS

#endif
