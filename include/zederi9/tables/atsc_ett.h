/* zederi9: the Extended Text Table of ATSC A/65 (table_id 0xCC): one extended text message, the
 * long description of a channel or an event named by its ETM_id. Decoded only; attached through
 * the demultiplexer of an ETT PID that the MGT announces, once per ETT_table_id_extension. */
#ifndef ZEDERI9_TABLES_ATSC_ETT_H
#define ZEDERI9_TABLES_ATSC_ETT_H

#include "../sectab.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_atsc_ett_s {
  uint8_t i_table_id;          /* table_id, 0xCC */
  uint16_t i_extension;        /* ETT_table_id_extension */
  uint8_t i_version;           /* version_number */
  bool b_current_next;         /* current_next_indicator */
  uint8_t i_protocol_version;  /* protocol_version of the first section */
  uint32_t i_etm_id;           /* ETM_id: source_id in 31..16; for an event, event_id in 15..2
                                  and 10 in 1..0 */
  uint32_t i_etm_length;       /* bytes in p_etm_data; 0 when there is no text */
  uint8_t* p_etm_data;         /* extended_text_message as transmitted (a
                                  multiple_string_structure), owned; null when there is none */
} sectab_atsc_ett_t;

/* Receives a complete ETT, which the callee owns and releases with sectab_atsc_DeleteETT. */
typedef void (*sectab_atsc_ett_callback)(void* p_cb_data, sectab_atsc_ett_t* p_new_ett);

typedef struct sectab_atsc_ett_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_atsc_ett_callback pf_ett_callback;
  void* p_cb_data;
  sectab_atsc_ett_t current_ett;      /* header of the last complete ETT; its text not kept */
  sectab_atsc_ett_t* p_building_ett;  /* the ETT being gathered, or null */
} sectab_atsc_ett_decoder_t;

/* i_extension is the ETT_table_id_extension to receive. */
SECTAB_API bool sectab_atsc_AttachETT(sectab_t* p_sectab, uint8_t i_table_id,
                                      uint16_t i_extension, sectab_atsc_ett_callback pf_callback,
                                      void* p_cb_data);
SECTAB_API void sectab_atsc_DetachETT(sectab_t* p_sectab, uint8_t i_table_id,
                                      uint16_t i_extension);

SECTAB_API void sectab_atsc_InitETT(sectab_atsc_ett_t* p_ett, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_version,
                                    uint8_t i_protocol_version, uint32_t i_etm_id,
                                    bool b_current_next);
SECTAB_API sectab_atsc_ett_t* sectab_atsc_NewETT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_version, uint8_t i_protocol_version,
                                                 uint32_t i_etm_id, bool b_current_next);
SECTAB_API void sectab_atsc_EmptyETT(sectab_atsc_ett_t* p_ett);
SECTAB_API void sectab_atsc_DeleteETT(sectab_atsc_ett_t* p_ett);

SECTAB_END_DECLS

#endif
