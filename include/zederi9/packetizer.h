/** @file
 * zederi9: cutting a chain of PSI sections into 188-byte transport stream packets of one PID.
 *
 * Every packet is 4 header bytes and 184 payload bytes (ISO/IEC 13818-1 2.4.3.2):
 *   byte 0  sync_byte 0x47
 *   byte 1  payload_unit_start_indicator (bit 6, set when a section starts in the packet),
 *           PID bits 12..8; transport_error_indicator and transport_priority are 0
 *   byte 2  PID bits 7..0
 *   byte 3  0x10 | continuity_counter: not scrambled, payload only, no adaptation field
 * A packet in which a section starts carries a pointer_field as its first payload byte: the
 * number of bytes, after it, that still belong to the previous section. Section bytes are
 * copied as they stand (each section is 3 + i_length bytes from p_data, CRC_32 included, as
 * sectab_BuildPSISection left them); the payload after the last section byte of a packet that
 * holds no further section is stuffed with 0xFF (ISO/IEC 13818-1 2.4.4).
 *
 * The packetizer allocates nothing, keeps no state and reports through its result only (it
 * takes no handle). The whole chain is checked before the first packet is written or handed
 * out: a refused chain produces no packet and leaves the continuity counter unchanged. */
#ifndef ZEDERI9_PACKETIZER_H
#define ZEDERI9_PACKETIZER_H

#include "common.h"
#include "psi.h"

SECTAB_BEGIN_DECLS

/** The size of one transport stream packet, in bytes. */
#define SECTAB_TS_PACKET_SIZE 188

/** How sections are placed in packets. */
typedef enum sectab_packetize_mode_e {
  /** Every section starts at the beginning of a packet's payload (pointer_field 0); the last
   * packet of each section is stuffed. The simplest stream for a receiver. */
  SECTAB_PACKETIZE_ALIGNED = 0,
  /** A section starts in the packet where the previous one ends, as multiplexers do: several
   * sections may start in one packet (the pointer_field points at the first of them) and a
   * packet may begin with the end of one section and go on with the next. When a section
   * ends with fewer than 2 bytes left in a packet that has no pointer_field yet (no room for
   * a pointer_field and a first section byte), that byte is stuffed and the next section
   * starts in the next packet. */
  SECTAB_PACKETIZE_PACKED = 1
} sectab_packetize_mode_t;

/** The result of a packetizer call. Inputs are checked in the order of this list, so a call
 * with several faults reports the first one listed. */
typedef enum sectab_packetize_result_e {
  /** The packets were written, delivered or counted. */
  SECTAB_PACKETIZE_OK = 0,
  /** p_sections is null: there is nothing to packetize. */
  SECTAB_PACKETIZE_NULL_CHAIN = 1,
  /** i_pid is above 0x1FFF, the largest 13-bit PID. */
  SECTAB_PACKETIZE_BAD_PID = 2,
  /** pi_continuity_counter is null or holds a value above 15, i_mode is not one of the
   * modes, or (callback form) pf_packet is null. */
  SECTAB_PACKETIZE_BAD_ARGUMENT = 3,
  /** A section of the chain cannot be sent as it stands: its p_data is null; its i_length
   * (section_length) is above 4093, the largest for a private section; its bytes end
   * elsewhere than 3 + i_length bytes from p_data (p_payload_end + 4 for a section that
   * carries a CRC_32, p_payload_end otherwise, by the rule of sectab_BuildPSISection; either
   * for the two short-form sections that end with a CRC_32, the TOT (table_id 0x73) and the
   * SCTE 35 splice information section (0xFC), whose generators and the reassembler leave
   * it on either side of p_payload_end); the section_length written in its bytes 1 and 2
   * differs from i_length (the section was not built); or its table_id byte is 0xFF, which
   * ISO/IEC 13818-1 forbids and a receiver takes for stuffing. */
  SECTAB_PACKETIZE_BAD_SECTION = 4,
  /** Buffer form: the buffer holds fewer packets than the chain needs. Nothing is written. */
  SECTAB_PACKETIZE_BUFFER_TOO_SMALL = 5,
  /** Callback form: the callback returned false; no further packet was made. */
  SECTAB_PACKETIZE_STOPPED = 6
} sectab_packetize_result_t;

/** Receives one packet: SECTAB_TS_PACKET_SIZE bytes, valid only during the call, and the
 * p_cb_data given to sectab_PacketizeSectionsToCallback. Returns true to go on, false to stop the
 * packetizer after this packet. It may do anything but release or change the chain being
 * packetized, for instance write the packet to a file or push it into a handle. */
typedef bool (*sectab_packet_cb)(void* p_cb_data, const uint8_t* p_packet);

/** Cuts the chain p_sections (followed through p_next) into packets of PID i_pid, written one
 * after the other into p_packets, which holds i_packets_max packets
 * (i_packets_max * SECTAB_TS_PACKET_SIZE bytes).
 *
 * *pi_continuity_counter (0 to 15) is the continuity_counter of the first packet; on success
 * it becomes the counter of the packet after the last one written (modulo 16), ready for the
 * next call on the same PID. Start a PID at any value, 0 for instance. The first section of
 * every call starts in a new packet; a call never continues a packet of the previous call.
 *
 * The count: pi_packets may be null; otherwise
 * - on SECTAB_PACKETIZE_OK it receives the number of packets written (or needed, see below);
 * - on SECTAB_PACKETIZE_BUFFER_TOO_SMALL the number of packets the chain needs;
 * - on any other result 0.
 * With p_packets null the call is a size query: nothing is written, i_packets_max is ignored,
 * the counter is left as it is, the result is SECTAB_PACKETIZE_OK (or the fault of the
 * input) and *pi_packets receives the number of packets the chain needs.
 * With a buffer that is too small nothing is written and the counter is left as it is. */
SECTAB_API sectab_packetize_result_t sectab_PacketizeSections(
    const sectab_psi_section_t* p_sections, uint16_t i_pid, sectab_packetize_mode_t i_mode,
    uint8_t* pi_continuity_counter, uint8_t* p_packets, size_t i_packets_max, size_t* pi_packets);

/** The same packets as sectab_PacketizeSections, handed one by one to
 * pf_packet(p_cb_data, packet) from a buffer on the stack, in stream order.
 *
 * On SECTAB_PACKETIZE_OK every packet was delivered. On SECTAB_PACKETIZE_STOPPED the callback
 * returned false: the packet for which it did counts as delivered and no later packet is made,
 * so the last section may be cut short (a later call starts again from its own chain's first
 * section, in a new packet). In both cases
 * *pi_continuity_counter becomes the counter after the last packet delivered and *pi_packets
 * (when pi_packets is not null) the number of packets delivered. On any other result no
 * packet is delivered, the counter is unchanged and *pi_packets is 0. */
SECTAB_API sectab_packetize_result_t
sectab_PacketizeSectionsToCallback(const sectab_psi_section_t* p_sections, uint16_t i_pid,
                                   sectab_packetize_mode_t i_mode, uint8_t* pi_continuity_counter,
                                   sectab_packet_cb pf_packet, void* p_cb_data, size_t* pi_packets);

SECTAB_END_DECLS

#endif
