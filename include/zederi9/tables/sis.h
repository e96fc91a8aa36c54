/** @file
 * zederi9: the splice information section of SCTE 35 (table_id 0xFC). Its fixed fields and its
 * splice descriptors (raw) are decoded; the splice command itself is kept only as its type and
 * length. Attached through the demultiplexer under (0xFC, 0): the short form carries
 * table_id_extension 0.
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

/** One splice information section. The tier field is not kept (the generator writes 0), nor
 * the command bytes (the generator writes zeros). A record delivered to the callback belongs to
 * the callee, one made with sectab_sis_new to the caller; sectab_sis_delete releases either. */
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
  uint16_t i_splice_command_length;        /**< splice_command_length, 12 bits */
  uint8_t i_splice_command_type;           /**< splice_command_type: 0x00 splice_null, 0x04
                                                splice_schedule, 0x05 splice_insert, 0x06
                                                time_signal, 0x07 bandwidth_reservation */
  uint16_t i_descriptors_length;           /**< descriptor_loop_length */
  sectab_descriptor_t* p_first_descriptor; /**< splice descriptors in wire order, raw */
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
/** Releases the descriptors; the other fields stay. */
SECTAB_API void sectab_sis_empty(sectab_sis_t* p_sis);
/** Releases the descriptors and the record; null is accepted. */
SECTAB_API void sectab_sis_delete(sectab_sis_t* p_sis);
/** Appends a splice descriptor (tag, length and a copy of the i_length bytes at p_data);
 * returns it, owned by the record, or null when out of memory. i_descriptors_length is not
 * updated: the generator writes the record's value. */
SECTAB_API sectab_descriptor_t* sectab_sis_descriptor_add(sectab_sis_t* p_sis, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data);

/** The decoder's gather function, called by the demultiplexer with each section of its key;
 * owns the section. A program does not call it. */
SECTAB_API void sectab_sis_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
/** Decodes a chain of sections into p_sis: the fixed fields and the descriptor loop (an unknown
 * command type is reported at level 0 and decoding goes on; a loop that runs past the section
 * leaves the record without descriptors). The handle serves only for messages. */
SECTAB_API void sectab_sis_sections_decode(sectab_t* p_sectab, sectab_sis_t* p_sis,
                                           sectab_psi_section_t* p_section);
/** One short-form section with a zero-filled command area, i_descriptors_length as the loop
 * length, the descriptors and the CRC_32; null when it cannot be allocated or when the command and
 * the descriptors do not fit whole in 1024 bytes (reported at level 0). The caller owns it
 * (release it with sectab_DeletePSISections). Set i_descriptors_length to the sum of 2 + length
 * over the descriptors. */
SECTAB_API sectab_psi_section_t* sectab_sis_sections_generate(sectab_t* p_sectab,
                                                              sectab_sis_t* p_sis);

SECTAB_END_DECLS

#endif
