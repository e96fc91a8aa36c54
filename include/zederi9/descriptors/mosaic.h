/** @file
 * zederi9: the mosaic descriptor (tag 0x51, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_MOSAIC_H
#define ZEDERI9_DESCRIPTORS_MOSAIC_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A logical cell of a mosaic: the elementary cells it covers (a range of the record's
 * i_elementary_cell_ids), how it is presented and what it links to. The linked ids read 0 where
 * the cell_linkage_info does not carry them. */
typedef struct sectab_mosaic_cell_s {
  uint8_t i_logical_cell_id;                /**< logical_cell_id, 6 bits */
  uint8_t i_logical_cell_presentation_info; /**< logical_cell_presentation_info, 3 bits */
  uint8_t i_first_elementary_cell; /**< index of the cell's first entry of i_elementary_cell_ids */
  uint8_t i_elementary_cells_number; /**< elementary_cell_field_length: its elementary cells */
  uint8_t i_cell_linkage_info;       /**< cell_linkage_info: 1 bouquet, 2 service, 3 mosaic
                                          service, 4 event; other values carry no ids */
  uint16_t i_bouquet_id;             /**< bouquet_id, with linkage 1 */
  uint16_t i_original_network_id;    /**< original_network_id, with linkage 2 to 4 */
  uint16_t i_transport_stream_id;    /**< transport_stream_id, with linkage 2 to 4 */
  uint16_t i_service_id;             /**< service_id, with linkage 2 to 4 */
  uint16_t i_event_id;               /**< event_id, with linkage 4 */
} sectab_mosaic_cell_t;

/** A mosaic (in an SDT or a PMT): its grid of elementary cells and the logical cells laid over
 * them. The elementary cells of every logical cell sit in i_elementary_cell_ids, each logical
 * cell naming its range. Allocated zero-filled. */
typedef struct sectab_mosaic_dr_s {
  bool b_mosaic_entry_point;                       /**< mosaic_entry_point */
  uint8_t i_number_of_horizontal_elementary_cells; /**< 3 bits: the columns less one */
  uint8_t i_number_of_vertical_elementary_cells;   /**< 3 bits: the rows less one */
  uint8_t i_cells_number;                          /**< logical cells in use, at most 63 */
  sectab_mosaic_cell_t p_cells[63];                /**< the logical cells in wire order */
  uint8_t i_elementary_cells_number;  /**< entries of i_elementary_cell_ids in use, at most 250 */
  uint8_t i_elementary_cell_ids[250]; /**< elementary_cell_id (6 bits) of every cell in turn */
} sectab_mosaic_dr_t;

/** The decoded record of a descriptor with tag 0x51, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, length 0, a logical cell cut short (its elementary cells or
 * the ids its cell_linkage_info announces), or out of memory. The reserved bits are not part of
 * the record. */
SECTAB_API sectab_mosaic_dr_t* sectab_DecodeMosaicDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the grid
 * byte, then each logical cell with its elementary cells and the ids of its cell_linkage_info
 * (reserved bits written as 1, values not masked). Null when a count exceeds its array, a cell's
 * range leaves the elementary cells in use, the descriptor would exceed 255 bytes, or out of
 * memory. When b_duplicate is true, a copy of the record is attached as the descriptor's decoded
 * form. */
SECTAB_API sectab_descriptor_t* sectab_GenMosaicDr(sectab_mosaic_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
