/** @file
 * zederi9: the cell list descriptor (tag 0x6C, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_CELL_LIST_H
#define ZEDERI9_DESCRIPTORS_CELL_LIST_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A cell of a terrestrial network: the corner of the spherical rectangle it covers and its
 * extent, and its subcells as a range of the record's p_subcells. Latitudes are in units of
 * 90 degrees / 2^15, longitudes in units of 180 degrees / 2^15. */
typedef struct sectab_cell_list_cell_s {
  uint16_t i_cell_id;                  /**< cell_id */
  int16_t i_cell_latitude;             /**< cell_latitude, two's complement */
  int16_t i_cell_longitude;            /**< cell_longitude, two's complement */
  uint16_t i_cell_extent_of_latitude;  /**< cell_extent_of_latitude, 12 bits */
  uint16_t i_cell_extent_of_longitude; /**< cell_extent_of_longitude, 12 bits */
  uint8_t i_first_subcell;             /**< index of the cell's first entry of p_subcells */
  uint8_t i_subcells_number;           /**< its subcells */
} sectab_cell_list_cell_t;

/** A subcell (a transposer's coverage) of a cell, in the same units. */
typedef struct sectab_cell_list_subcell_s {
  uint8_t i_cell_id_extension;            /**< cell_id_extension */
  int16_t i_subcell_latitude;             /**< subcell_latitude, two's complement */
  int16_t i_subcell_longitude;            /**< subcell_longitude, two's complement */
  uint16_t i_subcell_extent_of_latitude;  /**< subcell_extent_of_latitude, 12 bits */
  uint16_t i_subcell_extent_of_longitude; /**< subcell_extent_of_longitude, 12 bits */
} sectab_cell_list_subcell_t;

/** The cells of a terrestrial network and where they lie (in a NIT). The subcells of every cell
 * sit in p_subcells, each cell naming its range. Allocated zero-filled. */
typedef struct sectab_cell_list_dr_s {
  uint8_t i_cells_number;                    /**< cells in use, at most 25 */
  sectab_cell_list_cell_t p_cells[25];       /**< the cells in wire order */
  uint8_t i_subcells_number;                 /**< entries of p_subcells in use, at most 30 */
  sectab_cell_list_subcell_t p_subcells[30]; /**< the subcells of every cell in turn */
} sectab_cell_list_dr_t;

/** The decoded record of a descriptor with tag 0x6C, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a cell cut short, a subcell loop that does not end on a
 * whole subcell, or out of memory. Length 0 (no cell) is accepted. */
SECTAB_API sectab_cell_list_dr_t* sectab_DecodeCellListDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: each cell
 * with its subcells and their loop length (values not masked). Null when a count exceeds its
 * array, a cell's range leaves the subcells in use, the descriptor would exceed 255 bytes, or out
 * of memory. When b_duplicate is true, a copy of the record is attached as the descriptor's
 * decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenCellListDr(sectab_cell_list_dr_t* p_decoded,
                                                     bool b_duplicate);

SECTAB_END_DECLS

#endif
