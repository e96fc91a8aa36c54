/** @file
 * zederi9: the T2 delivery system descriptor (tag 0x7F, extension 0x04, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_T2_DELIVERY_SYSTEM_H
#define ZEDERI9_DESCRIPTORS_T2_DELIVERY_SYSTEM_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A cell of a DVB-T2 system: its centre frequencies (one, or one per RF channel of a time-
 * frequency slicing system) and its transposers (subcells), as ranges of the record's arrays. */
typedef struct sectab_t2_cell_s {
  uint16_t i_cell_id;           /**< cell_id */
  uint8_t i_first_frequency;    /**< index of the cell's first entry of p_centre_frequencies */
  uint8_t i_frequencies_number; /**< its centre frequencies: exactly 1 without b_tfs_flag */
  uint8_t i_first_subcell;      /**< index of the cell's first entry of p_subcells */
  uint8_t i_subcells_number;    /**< its subcells */
} sectab_t2_cell_t;

/** A transposer of a cell. */
typedef struct sectab_t2_subcell_s {
  uint8_t i_cell_id_extension;     /**< cell_id_extension */
  uint32_t i_transposer_frequency; /**< transposer_frequency, in units of 10 Hz */
} sectab_t2_subcell_t;

/** The DVB-T2 physical layer pipe and system of a transport stream, and, in the long form, the
 * transmission parameters and cells. The fields of the long form read 0 without b_extended.
 * Allocated zero-filled. */
typedef struct sectab_t2_delivery_system_dr_s {
  uint8_t i_plp_id;                   /**< plp_id */
  uint16_t i_t2_system_id;            /**< T2_system_id */
  bool b_extended;                    /**< the transmission parameters and cells follow */
  uint8_t i_siso_miso;                /**< SISO/MISO, 2 bits */
  uint8_t i_bandwidth;                /**< bandwidth, 4 bits: 0 8 MHz, 1 7 MHz, 2 6 MHz... */
  uint8_t i_guard_interval;           /**< guard_interval, 3 bits */
  uint8_t i_transmission_mode;        /**< transmission_mode, 3 bits */
  bool b_other_frequency_flag;        /**< other_frequency_flag */
  bool b_tfs_flag;                    /**< tfs_flag: each cell lists its frequencies in a loop */
  uint8_t i_cells_number;             /**< cells in use, at most 62 */
  sectab_t2_cell_t p_cells[62];       /**< the cells in wire order */
  uint8_t i_frequencies_number;       /**< entries of p_centre_frequencies in use, at most 62 */
  uint32_t p_centre_frequencies[62];  /**< centre_frequency of every cell in turn, 10 Hz units */
  uint8_t i_subcells_number;          /**< entries of p_subcells in use, at most 49 */
  sectab_t2_subcell_t p_subcells[49]; /**< the subcells of every cell in turn */
} sectab_t2_delivery_system_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x04, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, fewer
 * than 3 bytes after the extension tag, a long form whose parameters or cells are cut, a
 * frequency or subcell loop length that is not a multiple of its entries, or out of memory. */
SECTAB_API sectab_t2_delivery_system_dr_t* sectab_DecodeT2DeliverySystemDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, plp_id and T2_system_id, then with b_extended the parameters (the two reserved
 * bits written as 1) and each cell with its frequencies and subcells. Null when a count exceeds
 * its array, a cell's ranges leave the arrays, a cell has other than one frequency without
 * b_tfs_flag, the descriptor would exceed 255 bytes, or out of memory. When b_duplicate is true, a
 * copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenT2DeliverySystemDr(
    sectab_t2_delivery_system_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
