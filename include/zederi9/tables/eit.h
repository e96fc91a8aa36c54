/** @file
 * zederi9: the Event Information Table of ETSI EN 300 468: present/following (table_id 0x4E
 * actual, 0x4F other) and schedules (0x50..0x5F actual, 0x60..0x6F other) of one service.
 * Gathered under the subtable demultiplexer, one decoder per (table_id, service_id).
 *
 * Present/following and the schedule of the actual transport stream travel on PID 0x12; their
 * short event descriptors (tag 0x4D, sectab_DecodeShortEventDr) carry the names of the events.
 * Times are kept as transmitted: a 16-bit Modified Julian Date and BCD digits (ETSI EN 300 468
 * annex C).
 */
#ifndef ZEDERI9_TABLES_EIT_H
#define ZEDERI9_TABLES_EIT_H

#include "../demux.h"
#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One event. Owned by its table. */
typedef struct sectab_eit_event_s {
  uint16_t i_event_id;                     /**< event_id */
  uint64_t i_start_time;                   /**< start_time: 16-bit MJD, 6 BCD digits, bits 39..0 */
  uint32_t i_duration;                     /**< duration: 6 BCD digits hhmmss, bits 23..0 */
  uint8_t i_running_status;                /**< running_status, 0..7 */
  bool b_free_ca;                          /**< free_CA_mode */
  bool b_nvod;                             /**< an NVOD reference event */
  uint16_t i_descriptors_length;           /**< descriptors_loop_length as given or received */
  sectab_descriptor_t* p_first_descriptor; /**< the event's descriptors in wire order */
  struct sectab_eit_event_s* p_next;       /**< next event */
} sectab_eit_event_t;

/** An EIT sub-table: the events of one service for one table_id. A table delivered to the callback
 * belongs to the callee, one made with sectab_eit_new to the caller; sectab_eit_delete releases
 * either, with every event and descriptor. */
typedef struct sectab_eit_s {
  uint8_t i_table_id;                    /**< table_id */
  uint16_t i_extension;                  /**< table_id_extension: service_id */
  uint8_t i_version;                     /**< version_number */
  bool b_current_next;                   /**< current_next_indicator */
  uint16_t i_ts_id;                      /**< transport_stream_id */
  uint16_t i_orig_network_id;            /**< original_network_id */
  uint8_t i_segment_last_section_number; /**< segment_last_section_number (of the first section) */
  uint8_t i_last_table_id;               /**< last_table_id */
  sectab_eit_event_t* p_first_event;     /**< events in wire order */
} sectab_eit_t;

/** Receives each new complete EIT sub-table (a repetition of the version already delivered is not
 * delivered again), with the p_cb_data given at attach. A schedule counts as complete when its
 * carousel has gone round once: the section numbers that a segment does not fill are never
 * transmitted. A schedule whose carousel closes with a section missing inside a segment (every
 * number from the segment's first up to its segment_last_section_number is transmitted) is held
 * back until that section arrives, or until the carousel closes a second time: it is then
 * delivered as it stands, with a level 0 message naming the missing sections. The callee owns the
 * table and releases it with sectab_eit_delete. Runs inside sectab_packet_push; it may attach other
 * subtable decoders and use other handles, but must not detach this decoder or the demultiplexer.
 */
typedef void (*sectab_eit_callback)(void* p_cb_data, sectab_eit_t* p_new_eit);

/** The EIT decoder, owned by its demultiplexer entry from attach to detach; a program never needs
 * its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_eit_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_eit_callback pf_eit_callback;     /**< the table callback */
  void* p_cb_data;                         /**< handed back to the callback */
  sectab_eit_t current_eit;                /**< header of the last EIT delivered */
  sectab_eit_t* p_building_eit;            /**< the EIT being gathered, or null */
  uint8_t i_first_received_section_number; /**< section that started the table being gathered */
  bool b_held_back; /**< a schedule's carousel closed once on the table being gathered with a
                         section missing inside a segment: the table goes out when the section
                         arrives, or as it stands (with a level 0 message naming the missing
                         sections) when the carousel closes again */
} sectab_eit_decoder_t;

/** Attaches an EIT decoder under the demultiplexer of the handle (which must be attached) for
 * (i_table_id, i_extension): table_id 0x4E to 0x6F, i_extension the service_id. False when a
 * decoder is already registered for the key (reported at level 0) or out of memory. May be called
 * from the new-subtable callback. */
SECTAB_API bool sectab_eit_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_eit_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of (i_table_id, i_extension), releasing the table being gathered. A key
 * without a decoder is reported at level 0. Not to be called from the table callback. */
SECTAB_API void sectab_eit_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated with the header values given, and empty lists. */
SECTAB_API void sectab_eit_init(sectab_eit_t* p_eit, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next, uint16_t i_ts_id,
                                uint16_t i_orig_network_id, uint8_t i_segment_last_section_number,
                                uint8_t i_last_table_id);
/** A new record, initialised as by sectab_eit_init, owned by the caller; null when out of memory.
 */
SECTAB_API sectab_eit_t* sectab_eit_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next, uint16_t i_ts_id,
                                        uint16_t i_orig_network_id,
                                        uint8_t i_segment_last_section_number,
                                        uint8_t i_last_table_id);
/** Releases every list element with its descriptors and every descriptor; the header stays. */
SECTAB_API void sectab_eit_empty(sectab_eit_t* p_eit);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_eit_delete(sectab_eit_t* p_eit);
/** Appends an event without descriptors; returns it, owned by the table, or null when out of
 * memory. b_nvod is set when bits 31..12 of i_start_time are all ones and i_running_status is 0.
 * i_descriptors_length is kept as given; the generator writes the length of the descriptors it
 * carries. */
SECTAB_API sectab_eit_event_t* sectab_eit_event_add(sectab_eit_t* p_eit, uint16_t i_event_id,
                                                    uint64_t i_start_time, uint32_t i_duration,
                                                    uint8_t i_running_status, bool b_free_ca,
                                                    uint16_t i_descriptors_length);
/** Appends an NVOD reference event: start_time 0xFFFFF000, running_status 0, b_nvod set. Returns
 * it, owned by the table, or null when out of memory. */
SECTAB_API sectab_eit_event_t* sectab_eit_nvod_event_add(sectab_eit_t* p_eit, uint16_t i_event_id,
                                                         uint32_t i_duration, bool b_free_ca,
                                                         uint16_t i_descriptors_length);
/** Appends a descriptor to the event (tag, length and a copy of the i_length bytes at p_data);
 * returns it, owned by the table, or null when out of memory. */
SECTAB_API sectab_descriptor_t* sectab_eit_event_descriptor_add(sectab_eit_event_t* p_event,
                                                                uint8_t i_tag, uint8_t i_length,
                                                                const uint8_t* p_data);

/** The decoder's gather function, called by the demultiplexer with each section of its key; owns
 * the section. A program does not call it. */
SECTAB_API void sectab_eit_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
/** Decodes a chain of EIT sections into p_eit, appending their events in order; a descriptor that
 * runs past its loop is left out. */
SECTAB_API void sectab_eit_sections_decode(sectab_eit_t* p_eit, sectab_psi_section_t* p_section);
/** Generates the EIT as a chain of sections of 4096 bytes at most, with table_id i_table_id (the
 * record's is not used), laid out as one segment: every section's segment_last_section_number and
 * last_section_number are the last section's number. Descriptors of an event that cannot all be
 * carried are cut, with a message at level 0. The caller owns the chain (release it with
 * sectab_DeletePSISections). Null when a section cannot be allocated. The handle serves only for
 * messages. */
SECTAB_API sectab_psi_section_t* sectab_eit_sections_generate(sectab_t* p_sectab,
                                                              sectab_eit_t* p_eit,
                                                              uint8_t i_table_id);

SECTAB_END_DECLS

#endif
