/* zederi9: the Service Description Table of ETSI EN 300 468 (table_id 0x42 for the actual
 * transport stream, 0x46 for another one): the services of one transport stream. Gathered under
 * the subtable demultiplexer, one decoder per (table_id, transport_stream_id). */
#ifndef ZEDERI9_TABLES_SDT_H
#define ZEDERI9_TABLES_SDT_H

#include "../demux.h"
#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_sdt_service_s {
  uint16_t i_service_id;                   /* service_id */
  bool b_eit_schedule;                     /* EIT_schedule_flag */
  bool b_eit_present;                      /* EIT_present_following_flag */
  uint8_t i_running_status;                /* running_status, 0..7 */
  bool b_free_ca;                          /* free_CA_mode */
  sectab_descriptor_t* p_first_descriptor; /* the service's descriptors in wire order */
  struct sectab_sdt_service_s* p_next;     /* next service */
} sectab_sdt_service_t;

typedef struct sectab_sdt_s {
  uint8_t i_table_id;                    /* table_id */
  uint16_t i_extension;                  /* table_id_extension: transport_stream_id */
  uint8_t i_version;                     /* version_number */
  bool b_current_next;                   /* current_next_indicator */
  uint16_t i_orig_network_id;            /* original_network_id */
  sectab_sdt_service_t* p_first_service; /* services in wire order */
} sectab_sdt_t;

/* Receives a complete SDT, which the callee owns and releases with sectab_sdt_delete. */
typedef void (*sectab_sdt_callback)(void* p_cb_data, sectab_sdt_t* p_new_sdt);

typedef struct sectab_sdt_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_sdt_callback pf_sdt_callback;
  void* p_cb_data;
  sectab_sdt_t current_sdt;     /* header of the last SDT delivered; its list is not kept */
  sectab_sdt_t* p_building_sdt; /* the SDT being gathered, or null */
} sectab_sdt_decoder_t;

/* Attaches a decoder for (i_table_id, i_extension) to the demultiplexer of the handle. */
SECTAB_API bool sectab_sdt_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_sdt_callback pf_callback, void* p_cb_data);
SECTAB_API void sectab_sdt_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

SECTAB_API void sectab_sdt_init(sectab_sdt_t* p_sdt, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next, uint16_t i_orig_network_id);
SECTAB_API sectab_sdt_t* sectab_sdt_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next, uint16_t i_orig_network_id);
SECTAB_API void sectab_sdt_empty(sectab_sdt_t* p_sdt);
SECTAB_API void sectab_sdt_delete(sectab_sdt_t* p_sdt);
SECTAB_API sectab_sdt_service_t* sectab_sdt_service_add(sectab_sdt_t* p_sdt, uint16_t i_service_id,
                                                        bool b_eit_schedule, bool b_eit_present,
                                                        uint8_t i_running_status, bool b_free_ca);
SECTAB_API sectab_descriptor_t* sectab_sdt_service_descriptor_add(sectab_sdt_service_t* p_service,
                                                                  uint8_t i_tag, uint8_t i_length,
                                                                  const uint8_t* p_data);

SECTAB_API void sectab_sdt_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
SECTAB_API void sectab_sdt_sections_decode(sectab_sdt_t* p_sdt, sectab_psi_section_t* p_section);
/* Sections of 1024 bytes at most, always with table_id 0x42; the caller owns the chain. */
SECTAB_API sectab_psi_section_t* sectab_sdt_sections_generate(sectab_t* p_sectab,
                                                              sectab_sdt_t* p_sdt);

SECTAB_END_DECLS

#endif
