/** @file
 * zederi9: the cable emergency alert of SCTE 18 (table_id 0xD8): an emergency alert system
 * message (its event, originator, texts, times, priority, the channels that carry its details
 * and audio, the locations it concerns and the channels it does not interrupt). Decoded only;
 * attached through the demultiplexer of the PSIP base PID 0x1FFB (or of a PID a PMT announces
 * for it), once per (table_id, table_id_extension). The sequence_number sits in the place of
 * version_number: a message repeated with the same sequence_number is not delivered again.
 */
#ifndef ZEDERI9_TABLES_SCTE18_EA_H
#define ZEDERI9_TABLES_SCTE18_EA_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

/** A location the alert concerns. */
typedef struct sectab_scte18_ea_location_s {
  uint8_t i_state_code;                       /**< state_code */
  uint8_t i_county_subdivision;               /**< county_subdivision, 4 bits */
  uint16_t i_county_code;                     /**< county_code, 10 bits */
  struct sectab_scte18_ea_location_s* p_next; /**< next location */
} sectab_scte18_ea_location_t;

/** A service the alert does not interrupt: an in-band channel (its major and minor numbers) or
 * an out-of-band source. */
typedef struct sectab_scte18_ea_exception_s {
  bool b_in_band_reference;                    /**< in_band_reference */
  uint16_t i_major_channel_number;             /**< exception_major_channel_number (in band) */
  uint16_t i_minor_channel_number;             /**< exception_minor_channel_number (in band) */
  uint16_t i_oob_source_id;                    /**< exception_OOB_source_ID (out of band) */
  struct sectab_scte18_ea_exception_s* p_next; /**< next exception */
} sectab_scte18_ea_exception_t;

/** One alert. A table delivered to the callback belongs to the callee, one made with
 * sectab_scte18_NewEA to the caller; sectab_scte18_DeleteEA releases either, with everything it
 * holds. Texts are multiple string structures kept as transmitted. */
typedef struct sectab_scte18_ea_s {
  uint8_t i_table_id;                    /**< table_id, 0xD8 */
  uint16_t i_extension;                  /**< table_id_extension (0x0000) */
  uint8_t i_version;                     /**< sequence_number */
  bool b_current_next;                   /**< current_next_indicator */
  uint8_t i_protocol_version;            /**< protocol_version */
  uint16_t i_event_id;                   /**< EAS_event_ID */
  uint8_t i_originator_code[3];          /**< EAS_originator_code, three ASCII characters */
  uint8_t i_event_code_length;           /**< EAS_event_code_length: valid bytes in i_event_code */
  uint8_t i_event_code[256];             /**< EAS_event_code, ASCII; zero past its length */
  uint8_t i_nature_of_activation_length; /**< nature_of_activation_text_length */
  uint8_t i_nature_of_activation[256];   /**< nature_of_activation_text as transmitted; zero past
                                              its length */
  uint8_t i_time_remaining;              /**< alert_message_time_remaining, seconds */
  uint32_t i_event_start_time;           /**< event_start_time: GPS seconds (0: now) */
  uint16_t i_event_duration;             /**< event_duration, minutes (0: unknown) */
  uint8_t i_alert_priority;              /**< alert_priority, 4 bits */
  uint16_t i_details_oob_source_id;      /**< details_OOB_source_ID */
  uint16_t i_details_major_channel_number; /**< details_major_channel_number, 10 bits */
  uint16_t i_details_minor_channel_number; /**< details_minor_channel_number, 10 bits */
  uint16_t i_audio_oob_source_id;          /**< audio_OOB_source_ID */
  uint16_t i_alert_text_length;            /**< alert_text_length: bytes at p_alert_text */
  uint8_t* p_alert_text;                   /**< alert_text as transmitted, owned by the record (null
                                                when empty) */
  sectab_scte18_ea_location_t* p_first_location;   /**< location codes in wire order */
  sectab_scte18_ea_exception_t* p_first_exception; /**< exceptions in wire order */
  sectab_descriptor_t* p_first_descriptor;         /**< descriptors in wire order */
} sectab_scte18_ea_t;

/** Receives each new alert (a repetition of the sequence_number already delivered is not
 * delivered again), with the p_cb_data given at attach. The callee owns the table and releases
 * it with sectab_scte18_DeleteEA. Runs inside sectab_packet_push; it may attach other subtable
 * decoders and use other handles, but must not detach this decoder or the demultiplexer. */
typedef void (*sectab_scte18_ea_callback)(void* p_cb_data, sectab_scte18_ea_t* p_new_ea);

/** The alert decoder, owned by its demultiplexer entry from attach to detach; a program never
 * needs its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_scte18_ea_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_scte18_ea_callback pf_ea_callback; /**< the table callback */
  void* p_cb_data;                          /**< handed back to the callback */
  sectab_scte18_ea_t current_ea;     /**< header of the last alert delivered; nothing else kept */
  sectab_scte18_ea_t* p_building_ea; /**< the alert being gathered, or null */
} sectab_scte18_ea_decoder_t;

/** Attaches an alert decoder under the demultiplexer of the handle (which must be attached) for
 * (i_table_id, i_extension): table_id 0xD8, i_extension as transmitted (0x0000). False when a
 * decoder is already registered for the key (reported at level 0) or out of memory. A section
 * whose alert runs past its end is refused (reported at level 0). */
SECTAB_API bool sectab_scte18_AttachEA(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                       sectab_scte18_ea_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of (i_table_id, i_extension), releasing the alert being gathered. A key
 * without a decoder is reported at level 0. Not to be called from the table callback. */
SECTAB_API void sectab_scte18_DetachEA(sectab_t* p_sectab, uint8_t i_table_id,
                                       uint16_t i_extension);

/** Fills a record that the caller allocated with the header values given; every other field is
 * zero and every list empty. */
SECTAB_API void sectab_scte18_InitEA(sectab_scte18_ea_t* p_ea, uint8_t i_table_id,
                                     uint16_t i_extension, uint8_t i_version, bool b_current_next);
/** A new record, initialised as by sectab_scte18_InitEA, owned by the caller; null when out of
 * memory. */
SECTAB_API sectab_scte18_ea_t* sectab_scte18_NewEA(uint8_t i_table_id, uint16_t i_extension,
                                                   uint8_t i_version, bool b_current_next);
/** Releases the alert text, the lists and the descriptors; the other fields stay. */
SECTAB_API void sectab_scte18_EmptyEA(sectab_scte18_ea_t* p_ea);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_scte18_DeleteEA(sectab_scte18_ea_t* p_ea);

SECTAB_END_DECLS

#endif
