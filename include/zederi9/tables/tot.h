/* zederi9: the Time and Date Table (table_id 0x70) and the Time Offset Table (table_id 0x73) of
 * ETSI EN 300 468: the current UTC time, the TOT with a descriptor loop. Short-form sections;
 * one decoder per table_id under the subtable demultiplexer, registered with extension 0. */
#ifndef ZEDERI9_TABLES_TOT_H
#define ZEDERI9_TABLES_TOT_H

#include "../demux.h"
#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_tot_s {
  uint8_t i_table_id;                      /* 0x70 (TDT) or 0x73 (TOT) when decoded */
  uint16_t i_extension;                    /* 0 when decoded */
  uint8_t i_version;                       /* 0 when decoded */
  bool b_current_next;                     /* true when decoded */
  uint64_t i_utc_time;                     /* UTC_time as transmitted: 16-bit MJD, 6 BCD digits */
  sectab_descriptor_t* p_first_descriptor; /* the TOT's descriptors in wire order; null for a TDT */
} sectab_tot_t;

/* Receives every TDT or TOT, which the callee owns and releases with sectab_tot_delete. */
typedef void (*sectab_tot_callback)(void* p_cb_data, sectab_tot_t* p_new_tot);

typedef struct sectab_tot_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_tot_callback pf_tot_callback;
  void* p_cb_data;
  sectab_tot_t* p_building_tot; /* the table being decoded, or null */
} sectab_tot_decoder_t;

/* Attaches a decoder for i_table_id (0x70 or 0x73); i_extension is ignored. */
SECTAB_API bool sectab_tot_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_tot_callback pf_callback, void* p_cb_data);
SECTAB_API void sectab_tot_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

SECTAB_API void sectab_tot_init(sectab_tot_t* p_tot, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next, uint64_t i_utc_time);
SECTAB_API sectab_tot_t* sectab_tot_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next, uint64_t i_utc_time);
SECTAB_API void sectab_tot_empty(sectab_tot_t* p_tot);
SECTAB_API void sectab_tot_delete(sectab_tot_t* p_tot);
SECTAB_API sectab_descriptor_t* sectab_tot_descriptor_add(sectab_tot_t* p_tot, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data);

SECTAB_API void sectab_tot_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
/* Decodes the first section of the chain; the handle serves for messages. */
SECTAB_API void sectab_tot_sections_decode(sectab_t* p_sectab, sectab_tot_t* p_tot,
                                           sectab_psi_section_t* p_section);
/* One section: a TDT when the record has no descriptors, a TOT otherwise. */
SECTAB_API sectab_psi_section_t* sectab_tot_sections_generate(sectab_t* p_sectab,
                                                              sectab_tot_t* p_tot);

SECTAB_END_DECLS

#endif
