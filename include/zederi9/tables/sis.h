/** @file
 * zederi9: the splice information section of SCTE 35 (table_id 0xFC). Its fixed fields and its
 * splice descriptors (raw) are decoded, and the splice command's bytes are kept as received: the
 * typed commands of zederi9/splice/ read and write them, the splice descriptor codecs there read
 * and write the descriptors. Attached through the demultiplexer under (0xFC, 0): the short form
 * carries table_id_extension 0.
 *
 * SCTE 35 sections travel on a PID that a PMT announces with stream_type 0x86. The decoder checks
 * the CRC_32 that ends every splice information section. A repetition of the section already
 * delivered is not delivered again; after a continuity error on the PID the next one is.
 */
#ifndef ZEDERI9_TABLES_SIS_H
#define ZEDERI9_TABLES_SIS_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

/** One splice information section. A record delivered to the callback belongs to the callee,
 * one made with sectab_sis_new to the caller; sectab_sis_delete releases either.
 *
 * The record owns its descriptors and its byte runs (p_splice_command, p_stuffing, p_encrypted:
 * C allocations, released by sectab_sis_empty and sectab_sis_delete with free). A section
 * decoded then generated again gives the same bytes whenever it was well formed, encrypted or
 * not. A record without command bytes (p_splice_command null, as sectab_sis_init leaves it)
 * generates a zero-filled command area of i_splice_command_length bytes. */
typedef struct sectab_sis_s {
  uint8_t i_table_id;                      /**< table_id, 0xFC */
  uint16_t i_extension;                    /**< table_id_extension; 0 in the short form */
  uint8_t i_version;                       /**< version_number; 0 in the short form */
  uint8_t i_protocol_version;              /**< protocol_version */
  bool b_current_next;                     /**< current_next_indicator; true in the short form */
  bool b_encrypted_packet;                 /**< encrypted_packet */
  uint8_t i_encryption_algorithm;          /**< encryption_algorithm, 6 bits */
  uint64_t i_pts_adjustment;               /**< pts_adjustment, 33 bits */
  uint8_t i_cw_index;                      /**< cw_index */
  uint16_t i_splice_command_length;        /**< splice_command_length, 12 bits, as received:
                                                0xFFF is the legacy "unknown", resolved by
                                                parsing the command, whose size is then
                                                i_splice_command_size */
  uint8_t i_splice_command_type;           /**< splice_command_type: 0x00 splice_null, 0x04
                                                splice_schedule, 0x05 splice_insert, 0x06
                                                time_signal, 0x07 bandwidth_reservation, 0xFF
                                                private_command; in an encrypted section the
                                                (enciphered) byte as received */
  uint16_t i_descriptors_length;           /**< descriptor_loop_length; 0 in an encrypted
                                                section, whose loop is enciphered */
  sectab_descriptor_t* p_first_descriptor; /**< splice descriptors in wire order, raw; none in
                                                an encrypted section */
  /* Fields below were added with the typed splice commands; records of older callers leave them
   * 0 and null (sectab_sis_init does). */
  uint16_t i_tier;                /**< tier, 12 bits (0xFFF: no tier) */
  uint8_t* p_splice_command;      /**< the command's bytes (after splice_command_type) as
                                       received, owned; not null whenever the record carries them,
                                       even none. Null in an encrypted section and in records
                                       without command bytes. When the command runs past the
                                       section, or its length 0xFFF cannot be resolved, they are
                                       the bytes up to the CRC_32 and no descriptor is read */
  uint16_t i_splice_command_size; /**< bytes at p_splice_command: i_splice_command_length, or
                                       the resolved size of a 0xFFF command, or fewer when the
                                       section ends first */
  uint8_t* p_stuffing;            /**< alignment_stuffing after the descriptor loop of a clear
                                       section, owned; null when there is none */
  uint16_t i_stuffing_length;     /**< bytes at p_stuffing */
  uint8_t* p_encrypted;           /**< an encrypted section's bytes from splice_command_type up
                                       to and including E_CRC_32 (command, loop, stuffing),
                                       enciphered and never parsed, owned; null in a clear
                                       section. The generator writes them after
                                       splice_command_length, in place of type, command and
                                       loop */
  uint16_t i_encrypted_length;    /**< bytes at p_encrypted */
} sectab_sis_t;

/** Receives each new splice information section, with the p_cb_data given at attach. The
 * callee owns the record and releases it with sectab_sis_delete. Runs inside sectab_packet_push;
 * it may attach other subtable decoders and use other handles, but must not detach this decoder
 * or the demultiplexer. */
typedef void (*sectab_sis_callback)(void* p_cb_data, sectab_sis_t* p_new_sis);

/** The SIS decoder, owned by its demultiplexer entry from attach to detach; a program never
 * needs its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_sis_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_sis_callback pf_sis_callback; /**< the table callback */
  void* p_cb_data;                     /**< handed back to the callback */
  sectab_sis_t current_sis;     /**< header of the last section delivered; its list is not kept */
  sectab_sis_t* p_building_sis; /**< the record being decoded, or null */
  /** A copy of the last section delivered. Every short-form section has version 0, so a section
   * counts as already decoded only when it is byte for byte this one. */
  sectab_psi_section_t* p_delivered_section;
} sectab_sis_decoder_t;

/** Attaches an SIS decoder under the demultiplexer of the handle (which must be attached) for
 * table_id i_table_id (0xFC); i_extension is ignored: the decoder is registered under
 * (i_table_id, 0). False when a decoder is already registered there (reported at level 0) or out
 * of memory. May be called from the new-subtable callback. */
SECTAB_API bool sectab_sis_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_sis_callback pf_callback, void* p_cb_data);
/** Detaches the decoder registered under (i_table_id, 0), releasing the record being
 * gathered; i_extension is ignored. A key without a decoder is reported at level 0. Not to be
 * called from inside the table callback. */
SECTAB_API void sectab_sis_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated: the header fields, every other field 0 and an
 * empty descriptor list. i_protocol_version must be 0; the record's protocol_version is 0
 * whatever it is. */
SECTAB_API void sectab_sis_init(sectab_sis_t* p_sis, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next, uint8_t i_protocol_version);
/** A new record, initialised as by sectab_sis_init, owned by the caller; null when out of
 * memory. */
SECTAB_API sectab_sis_t* sectab_sis_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next, uint8_t i_protocol_version);
/** Releases the descriptors and the byte runs (command, stuffing, encrypted) and leaves them
 * null; the other fields stay. */
SECTAB_API void sectab_sis_empty(sectab_sis_t* p_sis);
/** Releases the descriptors, the byte runs and the record; null is accepted. */
SECTAB_API void sectab_sis_delete(sectab_sis_t* p_sis);
/** Appends a splice descriptor (tag, length and a copy of the i_length bytes at p_data);
 * returns it, owned by the record, or null when out of memory. i_descriptors_length is not
 * updated: the generator writes the record's value. */
SECTAB_API sectab_descriptor_t* sectab_sis_descriptor_add(sectab_sis_t* p_sis, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data);

/** Sets the splice command: i_splice_command_type, i_splice_command_length and
 * i_splice_command_size to i_size, and a copy of the i_size bytes at p_bytes (which may be null
 * when i_size is 0) in place of the command bytes held before. False, leaving the record
 * unchanged, when p_sis is null, i_size exceeds 0xFFE (0xFFF is the legacy "unknown"), p_bytes is
 * null behind a non-zero size, or out of memory. The typed commands' generators call it. */
SECTAB_API bool sectab_sis_command_set(sectab_sis_t* p_sis, uint8_t i_type, const uint8_t* p_bytes,
                                       uint16_t i_size);

/** The decoder's gather function, called by the demultiplexer with each section of its key;
 * owns the section. A program does not call it. */
SECTAB_API void sectab_sis_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
/** Decodes a chain of sections into p_sis: the fixed fields, the command bytes, the descriptor
 * loop and the alignment stuffing; for an encrypted section the fixed fields and the encrypted
 * run only. Reported at level 0 (decoding goes on): an unknown command type; a command that runs
 * past the section, and a 0xFFF length that cannot be resolved (no descriptor is read then). A
 * loop that runs past the section leaves the record without descriptors. Runs held by p_sis are
 * replaced. The handle serves only for messages. */
SECTAB_API void sectab_sis_sections_decode(sectab_t* p_sectab, sectab_sis_t* p_sis,
                                           sectab_psi_section_t* p_section);
/** One short-form section: the fixed fields (tier included), then for a record holding an
 * encrypted run (and b_encrypted_packet) that run; otherwise the type, the command bytes (or
 * i_splice_command_length zero bytes for a record without them), i_descriptors_length as the loop
 * length, the descriptors and the stuffing; then the CRC_32. Null when it cannot be allocated,
 * when everything does not fit whole in 1024 bytes, or when the command bytes are not what
 * i_splice_command_length announces (a 0xFFF length must resolve to them), each reported at
 * level 0. The caller owns it (release it with sectab_DeletePSISections). Set
 * i_descriptors_length to the sum of 2 + length over the descriptors. */
SECTAB_API sectab_psi_section_t* sectab_sis_sections_generate(sectab_t* p_sectab,
                                                              sectab_sis_t* p_sis);

SECTAB_END_DECLS

#endif
