/** @file
 * zederi9: the Network Information Table of ETSI EN 300 468 (table_id 0x40 for the actual
 * network, 0x41 for another one): network descriptors, then the transport streams of the
 * network with their descriptors. Gathered under the subtable demultiplexer, one decoder per
 * (table_id, network_id).
 *
 * The NIT travels on PID 0x10 (the network PID of the PAT); its network name (tag 0x40), service
 * list (0x41) and delivery system descriptors (0x43, 0x44, 0x5A) tell a receiver how to tune.
 */
#ifndef ZEDERI9_TABLES_NIT_H
#define ZEDERI9_TABLES_NIT_H

#include "../demux.h"
#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One transport stream of the network. Owned by its table. */
typedef struct sectab_nit_ts_s {
  uint16_t i_ts_id;                        /**< transport_stream_id */
  uint16_t i_orig_network_id;              /**< original_network_id */
  sectab_descriptor_t* p_first_descriptor; /**< the transport stream's descriptors in wire order */
  struct sectab_nit_ts_s* p_next;          /**< next entry */
} sectab_nit_ts_t;

/** A NIT: the network descriptors and the transport streams of one network. A table delivered to
 * the callback belongs to the callee, one made with sectab_nit_new to the caller;
 * sectab_nit_delete releases either, with everything it holds. */
typedef struct sectab_nit_s {
  uint8_t i_table_id;                      /**< table_id */
  uint16_t i_extension;                    /**< table_id_extension of the sections decoded */
  uint16_t i_network_id;                   /**< the decoder's network_id; generated as extension */
  uint8_t i_version;                       /**< version_number */
  bool b_current_next;                     /**< current_next_indicator */
  sectab_descriptor_t* p_first_descriptor; /**< network descriptors in wire order */
  sectab_nit_ts_t* p_first_ts;             /**< transport streams in wire order */
} sectab_nit_t;

/** Receives each new complete NIT (a repetition of the version already delivered is not delivered
 * again), with the p_cb_data given at attach. The callee owns the table and releases it with
 * sectab_nit_delete. Runs inside sectab_packet_push; it may attach other subtable decoders and use
 * other handles, but must not detach this decoder or the demultiplexer. */
typedef void (*sectab_nit_callback)(void* p_cb_data, sectab_nit_t* p_new_nit);

/** The NIT decoder, owned by its demultiplexer entry from attach to detach; a program never needs
 * its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_nit_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_nit_callback pf_nit_callback; /**< the table callback */
  void* p_cb_data;                     /**< handed back to the callback */
  sectab_nit_t current_nit;            /**< header of the last NIT delivered */
  sectab_nit_t* p_building_nit;        /**< the NIT being gathered, or null */
  uint16_t i_network_id;               /**< the extension given at attach */
} sectab_nit_decoder_t;

/** Attaches an NIT decoder under the demultiplexer of the handle (which must be attached) for
 * (i_table_id, i_extension): table_id 0x40 (actual) or 0x41 (other), i_extension the network_id,
 * which the decoder also keeps as i_network_id. Unlike the other tables, a NIT being gathered is
 * not restarted by a continuity error on the PID. False when a decoder is already registered for
 * the key (reported at level 0) or out of memory. May be called from the new-subtable callback. */
SECTAB_API bool sectab_nit_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_nit_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of (i_table_id, i_extension), releasing the table being gathered. A key
 * without a decoder is reported at level 0. Not to be called from the table callback. */
SECTAB_API void sectab_nit_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated with the header values given, and empty lists. */
SECTAB_API void sectab_nit_init(sectab_nit_t* p_nit, uint8_t i_table_id, uint16_t i_extension,
                                uint16_t i_network_id, uint8_t i_version, bool b_current_next);
/** A new record, initialised as by sectab_nit_init, owned by the caller; null when out of memory.
 */
SECTAB_API sectab_nit_t* sectab_nit_new(uint8_t i_table_id, uint16_t i_extension,
                                        uint16_t i_network_id, uint8_t i_version,
                                        bool b_current_next);
/** Releases every list element with its descriptors and every descriptor; the header stays. */
SECTAB_API void sectab_nit_empty(sectab_nit_t* p_nit);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_nit_delete(sectab_nit_t* p_nit);
/** Appends a descriptor to the network descriptors (tag, length and a copy of the i_length bytes at
 * p_data); returns it, owned by the table, or null when out of memory. */
SECTAB_API sectab_descriptor_t* sectab_nit_descriptor_add(sectab_nit_t* p_nit, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data);
/** Appends a transport stream without descriptors; returns it, owned by the table, or null when out
 * of memory. */
SECTAB_API sectab_nit_ts_t* sectab_nit_ts_add(sectab_nit_t* p_nit, uint16_t i_ts_id,
                                              uint16_t i_orig_network_id);
/** Appends a descriptor to the transport stream (tag, length and a copy of the i_length bytes at
 * p_data); returns it, owned by the table, or null when out of memory. */
SECTAB_API sectab_descriptor_t* sectab_nit_ts_descriptor_add(sectab_nit_ts_t* p_ts, uint8_t i_tag,
                                                             uint8_t i_length,
                                                             const uint8_t* p_data);

/** The decoder's gather function, called by the demultiplexer with each section of its key; owns
 * the section. A program does not call it. */
SECTAB_API void sectab_nit_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
/** Decodes a chain of NIT sections into p_nit, appending network descriptors and transport streams
 * in order; a loop that runs past the payload is cut there. */
SECTAB_API void sectab_nit_sections_decode(sectab_nit_t* p_nit, sectab_psi_section_t* p_section);
/** Generates the NIT as a chain of 1024-byte sections with table_id i_table_id (the record's is not
 * used) and the record's i_network_id as table_id_extension, both loops spread over as many
 * sections as needed, header bytes and CRC_32 written; descriptors of a transport stream that
 * cannot all be carried are cut, with a message at level 0. The caller owns the chain (release it
 * with sectab_DeletePSISections). Null when a section cannot be allocated. The handle serves only
 * for messages. */
SECTAB_API sectab_psi_section_t* sectab_nit_sections_generate(sectab_t* p_sectab,
                                                              sectab_nit_t* p_nit,
                                                              uint8_t i_table_id);

SECTAB_END_DECLS

#endif
