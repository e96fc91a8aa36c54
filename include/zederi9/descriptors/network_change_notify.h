/** @file
 * zederi9: the network change notify descriptor (tag 0x7F, extension 0x07, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_NETWORK_CHANGE_NOTIFY_H
#define ZEDERI9_DESCRIPTORS_NETWORK_CHANGE_NOTIFY_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One change planned in a cell of the network. */
typedef struct sectab_network_change_s {
  uint8_t i_network_change_id;      /**< network_change_id */
  uint8_t i_network_change_version; /**< network_change_version */
  uint64_t i_start_time_of_change;  /**< start_time_of_change: 16-bit MJD, 6 BCD digits,
                                         bits 39..0 */
  uint32_t i_change_duration;       /**< change_duration: 6 BCD digits hhmmss, bits 23..0 */
  uint8_t i_receiver_category;      /**< receiver_category, 3 bits */
  bool b_invariant_ts_present;      /**< invariant_ts_present: the two ids follow */
  uint8_t i_change_type;            /**< change_type, 4 bits */
  uint8_t i_message_id;             /**< message_id of a message descriptor, or 0 */
  uint16_t i_invariant_ts_tsid;     /**< invariant_ts_tsid, with b_invariant_ts_present */
  uint16_t i_invariant_ts_onid;     /**< invariant_ts_onid, with b_invariant_ts_present */
} sectab_network_change_t;

/** A cell and its changes, as a range of the record's p_changes. */
typedef struct sectab_network_change_cell_s {
  uint16_t i_cell_id;       /**< cell_id */
  uint8_t i_first_change;   /**< index of the cell's first entry of p_changes */
  uint8_t i_changes_number; /**< its changes */
} sectab_network_change_cell_t;

/** The changes planned in the cells of a network (in a NIT): retunes, new services,
 * multiplex changes... The changes of all cells sit in p_changes, each cell naming its range.
 * Allocated zero-filled. */
typedef struct sectab_network_change_notify_dr_s {
  uint8_t i_cells_number;                   /**< cells in use, at most 84 */
  sectab_network_change_cell_t p_cells[84]; /**< the cells in wire order */
  uint8_t i_changes_number;                 /**< entries of p_changes in use, at most 20 */
  sectab_network_change_t p_changes[20];    /**< the changes of every cell in turn */
} sectab_network_change_notify_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x07, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, a cell or
 * change cut short, a change loop that does not end on a whole change, or out of memory. */
SECTAB_API sectab_network_change_notify_dr_t* sectab_DecodeNetworkChangeNotifyDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then each cell with its changes and their loop length (values
 * not masked). Null when a count exceeds its array, a cell's range
 * leaves the changes in use, the descriptor would exceed 255 bytes, or out of memory. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenNetworkChangeNotifyDr(
    sectab_network_change_notify_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
