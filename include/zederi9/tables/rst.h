/* zederi9: the Running Status Table of ETSI EN 300 468 (table_id 0x71): short-form sections
 * without CRC_32, each one a complete table. Attached directly to the handle of PID 0x13. */
#ifndef ZEDERI9_TABLES_RST_H
#define ZEDERI9_TABLES_RST_H

#include "../sectab.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_rst_event_s {
  uint16_t i_ts_id;                  /* transport_stream_id */
  uint16_t i_orig_network_id;        /* original_network_id */
  uint16_t i_service_id;             /* service_id */
  uint16_t i_event_id;               /* event_id */
  uint8_t i_running_status;          /* running_status, 0..7 */
  struct sectab_rst_event_s* p_next; /* next entry */
} sectab_rst_event_t;

typedef struct sectab_rst_s {
  sectab_rst_event_t* p_first_event; /* entries in wire order */
} sectab_rst_t;

/* Receives each RST, which the callee owns and releases with sectab_rst_delete. */
typedef void (*sectab_rst_callback)(void* p_cb_data, sectab_rst_t* p_new_rst);

typedef struct sectab_rst_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_rst_callback pf_rst_callback;
  void* p_cb_data;
  sectab_rst_t* p_building_rst;  /* the RST being decoded, or null */
} sectab_rst_decoder_t;

SECTAB_API bool sectab_rst_attach(sectab_t* p_sectab, sectab_rst_callback pf_callback,
                                  void* p_cb_data);
SECTAB_API void sectab_rst_detach(sectab_t* p_sectab);

SECTAB_API void sectab_rst_init(sectab_rst_t* p_rst);
SECTAB_API sectab_rst_t* sectab_rst_new(void);
SECTAB_API void sectab_rst_empty(sectab_rst_t* p_rst);
SECTAB_API void sectab_rst_delete(sectab_rst_t* p_rst);
SECTAB_API sectab_rst_event_t* sectab_rst_event_add(sectab_rst_t* p_rst, uint16_t i_ts_id,
                                                    uint16_t i_orig_network_id,
                                                    uint16_t i_service_id, uint16_t i_event_id,
                                                    uint8_t i_running_status);

SECTAB_API void sectab_rst_sections_gather(sectab_t* p_sectab, sectab_psi_section_t* p_section);
SECTAB_API void sectab_rst_sections_decode(sectab_rst_t* p_rst, sectab_psi_section_t* p_section);
/* One section of at most 113 entries; the caller owns it. */
SECTAB_API sectab_psi_section_t* sectab_rst_sections_generate(sectab_t* p_sectab,
                                                              sectab_rst_t* p_rst);

SECTAB_END_DECLS

#endif
