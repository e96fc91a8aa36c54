/** @file
 * zederi9: the Bouquet Association Table of ETSI EN 300 468 (table_id 0x4A): bouquet
 * descriptors, then the transport streams of the bouquet with their descriptors. Gathered under
 * the subtable demultiplexer, one decoder per (table_id, bouquet_id).
 *
 * The BAT travels on PID 0x11 with the SDT; its bouquet name descriptor (tag 0x47) names the
 * bouquet.
 */
#ifndef ZEDERI9_TABLES_BAT_H
#define ZEDERI9_TABLES_BAT_H

#include "../demux.h"
#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One transport stream of the bouquet. Owned by its table. */
typedef struct sectab_bat_ts_s {
  uint16_t i_ts_id;                        /**< transport_stream_id */
  uint16_t i_orig_network_id;              /**< original_network_id */
  sectab_descriptor_t* p_first_descriptor; /**< the transport stream's descriptors in wire order */
  struct sectab_bat_ts_s* p_next;          /**< next entry */
} sectab_bat_ts_t;

/** A BAT: the bouquet descriptors and the transport streams of one bouquet. A table delivered to
 * the callback belongs to the callee, one made with sectab_bat_new to the caller;
 * sectab_bat_delete releases either, with everything it holds. */
typedef struct sectab_bat_s {
  uint8_t i_table_id;                      /**< table_id */
  uint16_t i_extension;                    /**< table_id_extension: bouquet_id */
  uint8_t i_version;                       /**< version_number */
  bool b_current_next;                     /**< current_next_indicator */
  sectab_descriptor_t* p_first_descriptor; /**< bouquet descriptors in wire order */
  sectab_bat_ts_t* p_first_ts;             /**< transport streams in wire order */
} sectab_bat_t;

/** Receives each new complete BAT (a repetition of the version already delivered is not delivered
 * again), with the p_cb_data given at attach. The callee owns the table and releases it with
 * sectab_bat_delete. Runs inside sectab_packet_push; it may attach other subtable decoders and use
 * other handles, but must not detach this decoder or the demultiplexer. */
typedef void (*sectab_bat_callback)(void* p_cb_data, sectab_bat_t* p_new_bat);

/** The BAT decoder, owned by its demultiplexer entry from attach to detach; a program never needs
 * its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_bat_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_bat_callback pf_bat_callback; /**< the table callback */
  void* p_cb_data;                     /**< handed back to the callback */
  sectab_bat_t current_bat;            /**< header of the last BAT delivered */
  sectab_bat_t* p_building_bat;        /**< the BAT being gathered, or null */
} sectab_bat_decoder_t;

/** Attaches a BAT decoder under the demultiplexer of the handle (which must be attached) for
 * (i_table_id, i_extension): table_id 0x4A, i_extension the bouquet_id. False when a decoder is
 * already registered for the key (reported at level 0) or out of memory. May be called from the
 * new-subtable callback. */
SECTAB_API bool sectab_bat_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_bat_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of (i_table_id, i_extension), releasing the table being gathered. A key
 * without a decoder is reported at level 0. Not to be called from the table callback. */
SECTAB_API void sectab_bat_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated with the header values given, and empty lists. */
SECTAB_API void sectab_bat_init(sectab_bat_t* p_bat, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next);
/** A new record, initialised as by sectab_bat_init, owned by the caller; null when out of memory.
 */
SECTAB_API sectab_bat_t* sectab_bat_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next);
/** Releases every list element with its descriptors and every descriptor; the header stays. */
SECTAB_API void sectab_bat_empty(sectab_bat_t* p_bat);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_bat_delete(sectab_bat_t* p_bat);
/** Appends a descriptor to the bouquet descriptors (tag, length and a copy of the i_length bytes at
 * p_data); returns it, owned by the table, or null when out of memory. */
SECTAB_API sectab_descriptor_t* sectab_bat_bouquet_descriptor_add(sectab_bat_t* p_bat,
                                                                  uint8_t i_tag, uint8_t i_length,
                                                                  const uint8_t* p_data);
/** Appends a transport stream without descriptors; returns it, owned by the table, or null when out
 * of memory. */
SECTAB_API sectab_bat_ts_t* sectab_bat_ts_add(sectab_bat_t* p_bat, uint16_t i_ts_id,
                                              uint16_t i_orig_network_id);
/** Appends a descriptor to the transport stream (tag, length and a copy of the i_length bytes at
 * p_data); returns it, owned by the table, or null when out of memory. */
SECTAB_API sectab_descriptor_t* sectab_bat_ts_descriptor_add(sectab_bat_ts_t* p_ts, uint8_t i_tag,
                                                             uint8_t i_length,
                                                             const uint8_t* p_data);

/** The decoder's gather function, called by the demultiplexer with each section of its key; owns
 * the section. A program does not call it. */
SECTAB_API void sectab_bat_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
/** Decodes a chain of BAT sections into p_bat, appending bouquet descriptors and transport streams
 * in order; a loop that runs past the payload is cut there. */
SECTAB_API void sectab_bat_sections_decode(sectab_bat_t* p_bat, sectab_psi_section_t* p_section);
/** Generates the BAT as a chain of 1024-byte sections, always with table_id 0x4A and the record's
 * i_extension as bouquet_id, laid out as the NIT generator does, header bytes and CRC_32 written.
 * The caller owns the chain (release it with sectab_DeletePSISections). Null when a section cannot
 * be allocated (reported at level 0). The handle serves only for messages. */
SECTAB_API sectab_psi_section_t* sectab_bat_sections_generate(sectab_t* p_sectab,
                                                              sectab_bat_t* p_bat);

SECTAB_END_DECLS

#endif
