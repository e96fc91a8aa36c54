/* zederi9: the Program Association Table of ISO/IEC 13818-1 (table_id 0x00), attached directly to
 * the handle of PID 0. */
#ifndef ZEDERI9_TABLES_PAT_H
#define ZEDERI9_TABLES_PAT_H

#include "../sectab.h"

SECTAB_BEGIN_DECLS

/* One program: program_number 0 carries the network PID. */
typedef struct sectab_pat_program_s {
  uint16_t i_number;                  /* program_number */
  uint16_t i_pid;                     /* network_PID or program_map_PID, 13 bits */
  struct sectab_pat_program_s* p_next; /* next entry */
} sectab_pat_program_t;

typedef struct sectab_pat_s {
  uint16_t i_ts_id;                      /* transport_stream_id */
  uint8_t i_version;                     /* version_number */
  bool b_current_next;                   /* current_next_indicator */
  sectab_pat_program_t* p_first_program; /* entries in wire order */
} sectab_pat_t;

/* Receives a complete PAT, which the callee owns and releases with sectab_pat_delete. */
typedef void (*sectab_pat_callback)(void* p_cb_data, sectab_pat_t* p_new_pat);

typedef struct sectab_pat_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_pat_callback pf_pat_callback;
  void* p_cb_data;
  sectab_pat_t current_pat;      /* header of the last complete PAT; its list is not kept */
  sectab_pat_t* p_building_pat;  /* the PAT being gathered, or null */
} sectab_pat_decoder_t;

SECTAB_API bool sectab_pat_attach(sectab_t* p_sectab, sectab_pat_callback pf_callback,
                                  void* p_cb_data);
SECTAB_API void sectab_pat_detach(sectab_t* p_sectab);

SECTAB_API void sectab_pat_init(sectab_pat_t* p_pat, uint16_t i_ts_id, uint8_t i_version,
                                bool b_current_next);
SECTAB_API sectab_pat_t* sectab_pat_new(uint16_t i_ts_id, uint8_t i_version, bool b_current_next);
SECTAB_API void sectab_pat_empty(sectab_pat_t* p_pat);
SECTAB_API void sectab_pat_delete(sectab_pat_t* p_pat);
/* Appends a program; refuses PID 0 (returns null). */
SECTAB_API sectab_pat_program_t* sectab_pat_program_add(sectab_pat_t* p_pat, uint16_t i_number,
                                                        uint16_t i_pid);

SECTAB_API void sectab_pat_sections_gather(sectab_t* p_sectab, sectab_psi_section_t* p_section);
/* True when at least one program was added. */
SECTAB_API bool sectab_pat_sections_decode(sectab_pat_t* p_pat, sectab_psi_section_t* p_section);
/* Sections of at most i_max_pps programs each (outside 1..253: 253); the caller owns the chain. */
SECTAB_API sectab_psi_section_t* sectab_pat_sections_generate(sectab_t* p_sectab,
                                                              sectab_pat_t* p_pat, int i_max_pps);

SECTAB_END_DECLS

#endif
