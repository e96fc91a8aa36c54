/** @file
 * zederi9: the Extended Text Table of ATSC A/65 (table_id 0xCC): one extended text message, the
 * long description of a channel or an event named by its ETM_id. Decoded only; attached through
 * the demultiplexer of an ETT PID that the MGT announces, once per ETT_table_id_extension. */
#ifndef ZEDERI9_TABLES_ATSC_ETT_H
#define ZEDERI9_TABLES_ATSC_ETT_H

#include "../sectab.h"

SECTAB_BEGIN_DECLS

/** One ETT. A table delivered to the callback belongs to the callee, one made with
 * sectab_atsc_NewETT to the caller; sectab_atsc_DeleteETT releases either, with everything it
 * holds. */
typedef struct sectab_atsc_ett_s {
  uint8_t i_table_id;         /**< table_id, 0xCC */
  uint16_t i_extension;       /**< ETT_table_id_extension */
  uint8_t i_version;          /**< version_number */
  bool b_current_next;        /**< current_next_indicator */
  uint8_t i_protocol_version; /**< protocol_version of the first section */
  uint32_t i_etm_id;          /**< ETM_id: source_id in 31..16; for an event, event_id in 15..2
                                 and 10 in 1..0 */
  uint32_t i_etm_length;      /**< bytes in p_etm_data; 0 when there is no text */
  uint8_t* p_etm_data;        /**< extended_text_message as transmitted (a
                                 multiple_string_structure), owned; null when there is none */
} sectab_atsc_ett_t;

/** Receives each new complete ETT (a repetition of the version already delivered is not
 * delivered again), with the p_cb_data given at attach. The callee owns the table and releases
 * it with sectab_atsc_DeleteETT. Runs inside sectab_packet_push; it may attach other subtable
 * decoders and use other handles, but must not detach this decoder or the demultiplexer. */
typedef void (*sectab_atsc_ett_callback)(void* p_cb_data, sectab_atsc_ett_t* p_new_ett);

/** The ETT decoder, owned by its demultiplexer entry from attach to detach; a program never
 * needs its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_atsc_ett_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_atsc_ett_callback pf_ett_callback; /**< the table callback */
  void* p_cb_data;                          /**< handed back to the callback */
  sectab_atsc_ett_t current_ett;     /**< header of the last complete ETT; its text not kept */
  sectab_atsc_ett_t* p_building_ett; /**< the ETT being gathered, or null */
} sectab_atsc_ett_decoder_t;

/** Attaches an ETT decoder under the demultiplexer of the handle (which must be attached) for
 * (i_table_id, i_extension). i_extension is the ETT_table_id_extension to receive; i_table_id is
 * 0xCC. False when a decoder is already registered for the key (reported at level 0) or out of
 * memory. May be called from the new-subtable callback. */
SECTAB_API bool sectab_atsc_AttachETT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                      sectab_atsc_ett_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of (i_table_id, i_extension), releasing the table being gathered. A
 * key without a decoder is reported at level 0. Not to be called from the table callback. */
SECTAB_API void sectab_atsc_DetachETT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated with the header values given, and empty lists. */
SECTAB_API void sectab_atsc_InitETT(sectab_atsc_ett_t* p_ett, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_version,
                                    uint8_t i_protocol_version, uint32_t i_etm_id,
                                    bool b_current_next);
/** A new record, initialised as by sectab_atsc_InitETT, owned by the caller; null when out of
 * memory. */
SECTAB_API sectab_atsc_ett_t* sectab_atsc_NewETT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_version, uint8_t i_protocol_version,
                                                 uint32_t i_etm_id, bool b_current_next);
/** Releases everything the record holds (list elements, descriptors, text); the header
 * stays. */
SECTAB_API void sectab_atsc_EmptyETT(sectab_atsc_ett_t* p_ett);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_atsc_DeleteETT(sectab_atsc_ett_t* p_ett);

SECTAB_END_DECLS

#endif
