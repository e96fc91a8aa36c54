/** @file
 * zederi9: finding the packets of a byte stream, their sync bytes and the size of their units.
 *
 * Transport stream packets come in units of 188 bytes (plain transport stream), 192 bytes (a
 * 4-byte prefix before each packet, as time-stamped streams carry) or 204 bytes (16 bytes after
 * each packet, Reed-Solomon parity). Every packet begins with the sync byte 0x47 (ISO/IEC
 * 13818-1 2.4.3.2), which may also appear anywhere inside a packet: a sync byte is taken as the
 * start of a packet only when the sync bytes of the next units agree.
 *
 * The rule, the one the C++ layer's buffer push and the dump tool follow:
 * - A sync byte at offset c starts units of u bytes when the bytes at c + u, c + 2u and c + 3u
 *   that lie in the buffer are sync bytes too, and at least one of them lies in the buffer.
 * - When none of them lies in the buffer, it is taken when its unit is the last whole one of
 *   the buffer (a buffer of one packet); if its unit is not whole either, more bytes are needed
 *   to tell.
 * - The sizes are tried in the order 188, 204, 192; a size the next sync bytes confirm is
 *   preferred to one taken as the last whole unit.
 * - Sync bytes are tried in the order of the buffer; the first that starts units wins.
 * - Once packets are found, each next unit is expected one unit further on. When its sync byte
 *   is missing, the search starts again just after the last sync byte taken, with the size
 *   found, so a short packet does not hide the packet after it.
 */
#ifndef ZEDERI9_PACKET_SYNC_H
#define ZEDERI9_PACKET_SYNC_H

#include "common.h"

SECTAB_BEGIN_DECLS

/** What sectab_packet_sync found. */
typedef enum sectab_packet_sync_result_e {
  /** No sync byte of the buffer starts packets: every byte of it may be passed over. */
  SECTAB_PACKET_SYNC_NONE = 0,
  /** Packets start at the sync byte at *pi_offset, in units of *pi_unit bytes (for 192-byte
   * units the unit itself begins 4 bytes earlier, with its prefix). */
  SECTAB_PACKET_SYNC_FOUND = 1,
  /** The sync byte at *pi_offset may start units of *pi_unit bytes, but the buffer ends before
   * that can be told: search again from that byte once more bytes follow it. The bytes before
   * it may be passed over. */
  SECTAB_PACKET_SYNC_MORE = 2
} sectab_packet_sync_result_t;

/** Looks in the i_size bytes at p_data for the first sync byte that starts packets, by the rule
 * of this header. i_unit is 188, 192 or 204 to look for units of that size only (a stream whose
 * size is known), or 0 to find which; any other value finds nothing. Reads only the buffer and
 * keeps nothing; p_data may be null when i_size is 0 (a null p_data is an empty buffer).
 *
 * Writes, when they are not null, *pi_offset (the offset of the sync byte; i_size when none
 * was found, whatever p_data) and *pi_unit (the unit size; 0 when none was found). */
SECTAB_API sectab_packet_sync_result_t sectab_packet_sync(const uint8_t* p_data, size_t i_size,
                                                          int i_unit, size_t* pi_offset,
                                                          int* pi_unit);

SECTAB_END_DECLS

#endif
