/** @file
 * zederi9: the Event Information Table of ATSC A/65 (table_id 0xCB): the events of one virtual
 * channel (table_id_extension = source_id) for one three-hour slot. Decoded only; attached
 * through the demultiplexer of each EIT-k PID that the MGT announces, once per source_id. */
#ifndef ZEDERI9_TABLES_ATSC_EIT_H
#define ZEDERI9_TABLES_ATSC_EIT_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

/** One event. */
typedef struct sectab_atsc_eit_event_s {
  uint16_t i_event_id;       /**< event_id, 14 bits */
  uint32_t i_start_time;     /**< start_time: GPS seconds since 1980-01-06 00:00:00 UTC */
  uint8_t i_etm_location;    /**< ETM_location, 2 bits */
  uint32_t i_length_seconds; /**< length_in_seconds, 20 bits */
  uint8_t i_title_length;    /**< title_length: valid bytes in i_title */
  uint8_t i_title[256];      /**< title_text as transmitted (a multiple_string_structure);
                                zero past i_title_length */
  sectab_descriptor_t* p_first_descriptor; /**< the event's descriptors in wire order */
  struct sectab_atsc_eit_event_s* p_next;  /**< next event */
} sectab_atsc_eit_event_t;

/** One EIT. A table delivered to the callback belongs to the callee, one made with
 * sectab_atsc_NewEIT to the caller; sectab_atsc_DeleteEIT releases either, with everything it
 * holds. */
typedef struct sectab_atsc_eit_s {
  uint8_t i_table_id;                     /**< table_id, 0xCB */
  uint16_t i_extension;                   /**< table_id_extension: the source_id */
  uint8_t i_version;                      /**< version_number */
  bool b_current_next;                    /**< current_next_indicator */
  uint16_t i_source_id;                   /**< source_id, equal to i_extension once decoded */
  uint8_t i_protocol_version;             /**< protocol_version of the first section */
  sectab_atsc_eit_event_t* p_first_event; /**< events in wire order */
} sectab_atsc_eit_t;

/** Receives each new complete EIT (a repetition of the version already delivered is not
 * delivered again), with the p_cb_data given at attach. The callee owns the table and releases
 * it with sectab_atsc_DeleteEIT. Runs inside sectab_packet_push; it may attach other subtable
 * decoders and use other handles, but must not detach this decoder or the demultiplexer. */
typedef void (*sectab_atsc_eit_callback)(void* p_cb_data, sectab_atsc_eit_t* p_new_eit);

/** The EIT decoder, owned by its demultiplexer entry from attach to detach; a program never
 * needs its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_atsc_eit_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_atsc_eit_callback pf_eit_callback; /**< the table callback */
  void* p_cb_data;                          /**< handed back to the callback */
  sectab_atsc_eit_t current_eit;            /**< header of the last complete EIT; lists not kept */
  sectab_atsc_eit_t* p_building_eit;        /**< the EIT being gathered, or null */
} sectab_atsc_eit_decoder_t;

/** Attaches an EIT decoder under the demultiplexer of the handle (which must be attached) for
 * (i_table_id, i_extension). i_extension is the source_id to receive; i_table_id is 0xCB. False
 * when a decoder is already registered for the key (reported at level 0) or out of memory. May be
 * called from the new-subtable callback. */
SECTAB_API bool sectab_atsc_AttachEIT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                      sectab_atsc_eit_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of (i_table_id, i_extension), releasing the table being gathered. A
 * key without a decoder is reported at level 0. Not to be called from the table callback. */
SECTAB_API void sectab_atsc_DetachEIT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated with the header values given, and empty lists. */
SECTAB_API void sectab_atsc_InitEIT(sectab_atsc_eit_t* p_eit, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_version,
                                    uint8_t i_protocol_version, uint16_t i_source_id,
                                    bool b_current_next);
/** A new record, initialised as by sectab_atsc_InitEIT, owned by the caller; null when out of
 * memory. */
SECTAB_API sectab_atsc_eit_t* sectab_atsc_NewEIT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_version, uint8_t i_protocol_version,
                                                 uint16_t i_source_id, bool b_current_next);
/** Releases everything the record holds (list elements, descriptors, text); the header
 * stays. */
SECTAB_API void sectab_atsc_EmptyEIT(sectab_atsc_eit_t* p_eit);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_atsc_DeleteEIT(sectab_atsc_eit_t* p_eit);

SECTAB_END_DECLS

#endif
