/* zederi9: the Bouquet Association Table of ETSI EN 300 468 (table_id 0x4A): bouquet
 * descriptors, then the transport streams of the bouquet with their descriptors. Gathered under
 * the subtable demultiplexer, one decoder per (table_id, bouquet_id). */
#ifndef ZEDERI9_TABLES_BAT_H
#define ZEDERI9_TABLES_BAT_H

#include "../demux.h"
#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_bat_ts_s {
  uint16_t i_ts_id;                        /* transport_stream_id */
  uint16_t i_orig_network_id;              /* original_network_id */
  sectab_descriptor_t* p_first_descriptor; /* the transport stream's descriptors in wire order */
  struct sectab_bat_ts_s* p_next;          /* next entry */
} sectab_bat_ts_t;

typedef struct sectab_bat_s {
  uint8_t i_table_id;                      /* table_id */
  uint16_t i_extension;                    /* table_id_extension: bouquet_id */
  uint8_t i_version;                       /* version_number */
  bool b_current_next;                     /* current_next_indicator */
  sectab_descriptor_t* p_first_descriptor; /* bouquet descriptors in wire order */
  sectab_bat_ts_t* p_first_ts;             /* transport streams in wire order */
} sectab_bat_t;

/* Receives a complete BAT, which the callee owns and releases with sectab_bat_delete. */
typedef void (*sectab_bat_callback)(void* p_cb_data, sectab_bat_t* p_new_bat);

typedef struct sectab_bat_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_bat_callback pf_bat_callback;
  void* p_cb_data;
  sectab_bat_t current_bat;     /* header of the last BAT delivered */
  sectab_bat_t* p_building_bat; /* the BAT being gathered, or null */
} sectab_bat_decoder_t;

/* Attaches a decoder for (i_table_id, bouquet_id i_extension) to the demultiplexer. */
SECTAB_API bool sectab_bat_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_bat_callback pf_callback, void* p_cb_data);
SECTAB_API void sectab_bat_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

SECTAB_API void sectab_bat_init(sectab_bat_t* p_bat, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next);
SECTAB_API sectab_bat_t* sectab_bat_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next);
SECTAB_API void sectab_bat_empty(sectab_bat_t* p_bat);
SECTAB_API void sectab_bat_delete(sectab_bat_t* p_bat);
SECTAB_API sectab_descriptor_t* sectab_bat_bouquet_descriptor_add(sectab_bat_t* p_bat,
                                                                  uint8_t i_tag, uint8_t i_length,
                                                                  const uint8_t* p_data);
SECTAB_API sectab_bat_ts_t* sectab_bat_ts_add(sectab_bat_t* p_bat, uint16_t i_ts_id,
                                              uint16_t i_orig_network_id);
SECTAB_API sectab_descriptor_t* sectab_bat_ts_descriptor_add(sectab_bat_ts_t* p_ts, uint8_t i_tag,
                                                             uint8_t i_length,
                                                             const uint8_t* p_data);

SECTAB_API void sectab_bat_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
SECTAB_API void sectab_bat_sections_decode(sectab_bat_t* p_bat, sectab_psi_section_t* p_section);
/* Sections of 1024 bytes at most, always with table_id 0x4A; the caller owns the chain. */
SECTAB_API sectab_psi_section_t* sectab_bat_sections_generate(sectab_t* p_sectab,
                                                              sectab_bat_t* p_bat);

SECTAB_END_DECLS

#endif
