/* zederi9: the Program Map Table of ISO/IEC 13818-1 (table_id 0x02): one program's PCR PID,
 * descriptors and elementary streams. Attached directly to the handle of the PMT's PID, for one
 * program_number. */
#ifndef ZEDERI9_TABLES_PMT_H
#define ZEDERI9_TABLES_PMT_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_pmt_es_s {
  uint8_t i_type;                          /* stream_type */
  uint16_t i_pid;                          /* elementary_PID, 13 bits */
  sectab_descriptor_t* p_first_descriptor; /* the stream's descriptors in wire order */
  struct sectab_pmt_es_s* p_next;          /* next stream */
} sectab_pmt_es_t;

typedef struct sectab_pmt_s {
  uint16_t i_program_number;               /* program_number */
  uint8_t i_version;                       /* version_number */
  bool b_current_next;                     /* current_next_indicator */
  uint16_t i_pcr_pid;                      /* PCR_PID, 13 bits */
  sectab_descriptor_t* p_first_descriptor; /* program descriptors in wire order */
  sectab_pmt_es_t* p_first_es;             /* elementary streams in wire order */
} sectab_pmt_t;

/* Receives a complete PMT, which the callee owns and releases with sectab_pmt_delete. */
typedef void (*sectab_pmt_callback)(void* p_cb_data, sectab_pmt_t* p_new_pmt);

typedef struct sectab_pmt_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_pmt_callback pf_pmt_callback;
  void* p_cb_data;
  sectab_pmt_t current_pmt;      /* header of the last complete PMT; its lists are not kept */
  sectab_pmt_t* p_building_pmt;  /* the PMT being gathered, or null */
  uint16_t i_program_number;     /* the program this decoder accepts */
} sectab_pmt_decoder_t;

SECTAB_API bool sectab_pmt_attach(sectab_t* p_sectab, uint16_t i_program_number,
                                  sectab_pmt_callback pf_callback, void* p_cb_data);
SECTAB_API void sectab_pmt_detach(sectab_t* p_sectab);

SECTAB_API void sectab_pmt_init(sectab_pmt_t* p_pmt, uint16_t i_program_number, uint8_t i_version,
                                bool b_current_next, uint16_t i_pcr_pid);
SECTAB_API sectab_pmt_t* sectab_pmt_new(uint16_t i_program_number, uint8_t i_version,
                                        bool b_current_next, uint16_t i_pcr_pid);
SECTAB_API void sectab_pmt_empty(sectab_pmt_t* p_pmt);
SECTAB_API void sectab_pmt_delete(sectab_pmt_t* p_pmt);
SECTAB_API sectab_descriptor_t* sectab_pmt_descriptor_add(sectab_pmt_t* p_pmt, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data);
SECTAB_API sectab_pmt_es_t* sectab_pmt_es_add(sectab_pmt_t* p_pmt, uint8_t i_type, uint16_t i_pid);
SECTAB_API sectab_descriptor_t* sectab_pmt_es_descriptor_add(sectab_pmt_es_t* p_es, uint8_t i_tag,
                                                             uint8_t i_length,
                                                             const uint8_t* p_data);

SECTAB_API void sectab_pmt_sections_gather(sectab_t* p_sectab, sectab_psi_section_t* p_section);
SECTAB_API void sectab_pmt_sections_decode(sectab_pmt_t* p_pmt, sectab_psi_section_t* p_section);
SECTAB_API sectab_psi_section_t* sectab_pmt_sections_generate(sectab_t* p_sectab,
                                                              sectab_pmt_t* p_pmt);

SECTAB_END_DECLS

#endif
