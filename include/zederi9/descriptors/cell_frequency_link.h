/** @file
 * zederi9: the cell frequency link descriptor (tag 0x6D, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_CELL_FREQUENCY_LINK_H
#define ZEDERI9_DESCRIPTORS_CELL_FREQUENCY_LINK_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A cell and the frequency a transport stream has in it, with its subcells (transposers) as a
 * range of the record's p_subcells. */
typedef struct sectab_cell_frequency_link_cell_s {
  uint16_t i_cell_id;        /**< cell_id */
  uint32_t i_frequency;      /**< frequency, in units of 10 Hz */
  uint8_t i_first_subcell;   /**< index of the cell's first entry of p_subcells */
  uint8_t i_subcells_number; /**< its subcells */
} sectab_cell_frequency_link_cell_t;

/** A transposer of a cell and its frequency. */
typedef struct sectab_cell_frequency_link_subcell_s {
  uint8_t i_cell_id_extension;     /**< cell_id_extension */
  uint32_t i_transposer_frequency; /**< transposer_frequency, in units of 10 Hz */
} sectab_cell_frequency_link_subcell_t;

/** The frequencies of a transport stream in the cells of a terrestrial network (in a NIT). The
 * subcells of every cell sit in p_subcells, each cell naming its range. Allocated zero-filled. */
typedef struct sectab_cell_frequency_link_dr_s {
  uint8_t i_cells_number;                              /**< cells in use, at most 36 */
  sectab_cell_frequency_link_cell_t p_cells[36];       /**< the cells in wire order */
  uint8_t i_subcells_number;                           /**< entries of p_subcells, at most 49 */
  sectab_cell_frequency_link_subcell_t p_subcells[49]; /**< the subcells of every cell in turn */
} sectab_cell_frequency_link_dr_t;

/** The decoded record of a descriptor with tag 0x6D, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a cell cut short, a subcell loop that does not end on a
 * whole subcell, or out of memory. Length 0 (no cell) is accepted. */
SECTAB_API sectab_cell_frequency_link_dr_t* sectab_DecodeCellFrequencyLinkDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: each cell
 * with its subcells and their loop length. Null when a count exceeds its array, a cell's range
 * leaves the subcells in use, the descriptor would exceed 255 bytes, or out of memory. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenCellFrequencyLinkDr(
    sectab_cell_frequency_link_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
