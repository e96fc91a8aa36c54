/** @file
 * zederi9: the Discontinuity Information Table of ETSI EN 300 468 (table_id 0x7E): in a
 * partial transport stream it marks where the stream may be discontinuous (a recording paused
 * and resumed). A short-form section without CRC_32 whose one byte carries transition_flag;
 * every section is a complete table, delivered as it arrives. Gathered under the subtable
 * demultiplexer, one decoder per table_id (the extension is 0 for the key and the messages).
 *
 * The DIT travels on PID 0x1E.
 */
#ifndef ZEDERI9_TABLES_DIT_H
#define ZEDERI9_TABLES_DIT_H

#include "../demux.h"

SECTAB_BEGIN_DECLS

/** A DIT. A table delivered to the callback belongs to the callee, one made with sectab_dit_new
 * to the caller; sectab_dit_delete releases either. The header fields are those of the section
 * as received (a short-form section: extension 0, version 0, current_next true). */
typedef struct sectab_dit_s {
  uint8_t i_table_id;     /**< table_id */
  uint16_t i_extension;   /**< table_id_extension (none on the wire: 0) */
  uint8_t i_version;      /**< version_number (none on the wire: 0) */
  bool b_current_next;    /**< current_next_indicator (none on the wire: true) */
  bool b_transition_flag; /**< transition_flag: the discontinuity is a change of the original
                               transmission (true), or of the recording alone (false) */
} sectab_dit_t;

/** Receives each DIT section as a table, in arrival order, repetitions included, with the
 * p_cb_data given at attach. The callee owns the table and releases it with sectab_dit_delete.
 * Runs inside sectab_packet_push; it may attach other subtable decoders and use other handles,
 * but must not detach this decoder or the demultiplexer. */
typedef void (*sectab_dit_callback)(void* p_cb_data, sectab_dit_t* p_new_dit);

/** The DIT decoder, owned by its demultiplexer entry from attach to detach; a program never needs
 * its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_dit_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_dit_callback pf_dit_callback; /**< the table callback */
  void* p_cb_data;                     /**< handed back to the callback */
  sectab_dit_t* p_building_dit;        /**< the DIT being decoded, or null */
} sectab_dit_decoder_t;

/** Attaches a DIT decoder under the demultiplexer of the handle (which must be attached) for
 * table_id i_table_id (0x7E); the decoder is registered under extension 0 whatever i_extension
 * says. False when a decoder is already registered (reported at level 0) or out of memory. */
SECTAB_API bool sectab_dit_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_dit_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of i_table_id (the extension is ignored: 0). A table_id without a
 * decoder is reported at level 0. Not to be called from the table callback. */
SECTAB_API void sectab_dit_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated with the values given. */
SECTAB_API void sectab_dit_init(sectab_dit_t* p_dit, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next, bool b_transition_flag);
/** A new record, initialised as by sectab_dit_init, owned by the caller; null when out of memory.
 */
SECTAB_API sectab_dit_t* sectab_dit_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next, bool b_transition_flag);
/** Releases the record; null is accepted (a DIT holds no list). */
SECTAB_API void sectab_dit_delete(sectab_dit_t* p_dit);

/** The decoder's gather function, called by the demultiplexer with each section of its key; owns
 * the section. A section without its transition_flag byte is refused (reported at level 0). A
 * program does not call it. */
SECTAB_API void sectab_dit_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
/** Decodes a DIT section into p_dit: transition_flag from its first payload byte; a section
 * without that byte leaves the record as it is. */
SECTAB_API void sectab_dit_sections_decode(sectab_dit_t* p_dit, sectab_psi_section_t* p_section);
/** Generates the DIT as one 4-byte short-form section (table_id 0x7E, section_length 1). The
 * caller owns it (release it with sectab_DeletePSISections). Null when it cannot be allocated.
 * The handle serves only for messages. */
SECTAB_API sectab_psi_section_t* sectab_dit_sections_generate(sectab_t* p_sectab,
                                                              sectab_dit_t* p_dit);

SECTAB_END_DECLS

#endif
