/* zederi9: the Event Information Table of ETSI EN 300 468: present/following (table_id 0x4E
 * actual, 0x4F other) and schedules (0x50..0x5F actual, 0x60..0x6F other) of one service.
 * Gathered under the subtable demultiplexer, one decoder per (table_id, service_id). */
#ifndef ZEDERI9_TABLES_EIT_H
#define ZEDERI9_TABLES_EIT_H

#include "../demux.h"
#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_eit_event_s {
  uint16_t i_event_id;                     /* event_id */
  uint64_t i_start_time;                   /* start_time: 16-bit MJD, 6 BCD digits, bits 39..0 */
  uint32_t i_duration;                     /* duration: 6 BCD digits hhmmss, bits 23..0 */
  uint8_t i_running_status;                /* running_status, 0..7 */
  bool b_free_ca;                          /* free_CA_mode */
  bool b_nvod;                             /* an NVOD reference event */
  uint16_t i_descriptors_length;           /* descriptors_loop_length as given or received */
  sectab_descriptor_t* p_first_descriptor; /* the event's descriptors in wire order */
  struct sectab_eit_event_s* p_next;       /* next event */
} sectab_eit_event_t;

typedef struct sectab_eit_s {
  uint8_t i_table_id;                    /* table_id */
  uint16_t i_extension;                  /* table_id_extension: service_id */
  uint8_t i_version;                     /* version_number */
  bool b_current_next;                   /* current_next_indicator */
  uint16_t i_ts_id;                      /* transport_stream_id */
  uint16_t i_orig_network_id;            /* original_network_id */
  uint8_t i_segment_last_section_number; /* segment_last_section_number (of the first section) */
  uint8_t i_last_table_id;               /* last_table_id */
  sectab_eit_event_t* p_first_event;     /* events in wire order */
} sectab_eit_t;

/* Receives a complete EIT, which the callee owns and releases with sectab_eit_delete. */
typedef void (*sectab_eit_callback)(void* p_cb_data, sectab_eit_t* p_new_eit);

typedef struct sectab_eit_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_eit_callback pf_eit_callback;
  void* p_cb_data;
  sectab_eit_t current_eit;                /* header of the last EIT delivered */
  sectab_eit_t* p_building_eit;            /* the EIT being gathered, or null */
  uint8_t i_first_received_section_number; /* section that started the table being gathered */
} sectab_eit_decoder_t;

/* Attaches a decoder for (i_table_id, i_extension) to the demultiplexer of the handle. */
SECTAB_API bool sectab_eit_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_eit_callback pf_callback, void* p_cb_data);
SECTAB_API void sectab_eit_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

SECTAB_API void sectab_eit_init(sectab_eit_t* p_eit, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next, uint16_t i_ts_id,
                                uint16_t i_orig_network_id, uint8_t i_segment_last_section_number,
                                uint8_t i_last_table_id);
SECTAB_API sectab_eit_t* sectab_eit_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next, uint16_t i_ts_id,
                                        uint16_t i_orig_network_id,
                                        uint8_t i_segment_last_section_number,
                                        uint8_t i_last_table_id);
SECTAB_API void sectab_eit_empty(sectab_eit_t* p_eit);
SECTAB_API void sectab_eit_delete(sectab_eit_t* p_eit);
/* b_nvod is set when bits 31..12 of i_start_time are all ones and i_running_status is 0. */
SECTAB_API sectab_eit_event_t* sectab_eit_event_add(sectab_eit_t* p_eit, uint16_t i_event_id,
                                                    uint64_t i_start_time, uint32_t i_duration,
                                                    uint8_t i_running_status, bool b_free_ca,
                                                    uint16_t i_descriptors_length);
/* An NVOD reference event: start_time 0xFFFFF000, running_status 0. */
SECTAB_API sectab_eit_event_t* sectab_eit_nvod_event_add(sectab_eit_t* p_eit, uint16_t i_event_id,
                                                         uint32_t i_duration, bool b_free_ca,
                                                         uint16_t i_descriptors_length);
SECTAB_API sectab_descriptor_t* sectab_eit_event_descriptor_add(sectab_eit_event_t* p_event,
                                                                uint8_t i_tag, uint8_t i_length,
                                                                const uint8_t* p_data);

SECTAB_API void sectab_eit_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
SECTAB_API void sectab_eit_sections_decode(sectab_eit_t* p_eit, sectab_psi_section_t* p_section);
/* Sections of 4096 bytes at most with table_id i_table_id, one segment; the caller owns the
 * chain. */
SECTAB_API sectab_psi_section_t* sectab_eit_sections_generate(sectab_t* p_sectab,
                                                              sectab_eit_t* p_eit,
                                                              uint8_t i_table_id);

SECTAB_END_DECLS

#endif
