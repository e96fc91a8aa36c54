/* zederi9: the Network Information Table of ETSI EN 300 468 (table_id 0x40 for the actual
 * network, 0x41 for another one): network descriptors, then the transport streams of the
 * network with their descriptors. Gathered under the subtable demultiplexer, one decoder per
 * (table_id, network_id). */
#ifndef ZEDERI9_TABLES_NIT_H
#define ZEDERI9_TABLES_NIT_H

#include "../demux.h"
#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_nit_ts_s {
  uint16_t i_ts_id;                        /* transport_stream_id */
  uint16_t i_orig_network_id;              /* original_network_id */
  sectab_descriptor_t* p_first_descriptor; /* the transport stream's descriptors in wire order */
  struct sectab_nit_ts_s* p_next;          /* next entry */
} sectab_nit_ts_t;

typedef struct sectab_nit_s {
  uint8_t i_table_id;                      /* table_id */
  uint16_t i_extension;                    /* table_id_extension of the sections decoded */
  uint16_t i_network_id;                   /* the decoder's network_id; generated as extension */
  uint8_t i_version;                       /* version_number */
  bool b_current_next;                     /* current_next_indicator */
  sectab_descriptor_t* p_first_descriptor; /* network descriptors in wire order */
  sectab_nit_ts_t* p_first_ts;             /* transport streams in wire order */
} sectab_nit_t;

/* Receives a complete NIT, which the callee owns and releases with sectab_nit_delete. */
typedef void (*sectab_nit_callback)(void* p_cb_data, sectab_nit_t* p_new_nit);

typedef struct sectab_nit_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_nit_callback pf_nit_callback;
  void* p_cb_data;
  sectab_nit_t current_nit;     /* header of the last NIT delivered */
  sectab_nit_t* p_building_nit; /* the NIT being gathered, or null */
  uint16_t i_network_id;        /* the extension given at attach */
} sectab_nit_decoder_t;

/* Attaches a decoder for (i_table_id, network_id i_extension) to the demultiplexer. */
SECTAB_API bool sectab_nit_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_nit_callback pf_callback, void* p_cb_data);
SECTAB_API void sectab_nit_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

SECTAB_API void sectab_nit_init(sectab_nit_t* p_nit, uint8_t i_table_id, uint16_t i_extension,
                                uint16_t i_network_id, uint8_t i_version, bool b_current_next);
SECTAB_API sectab_nit_t* sectab_nit_new(uint8_t i_table_id, uint16_t i_extension,
                                        uint16_t i_network_id, uint8_t i_version,
                                        bool b_current_next);
SECTAB_API void sectab_nit_empty(sectab_nit_t* p_nit);
SECTAB_API void sectab_nit_delete(sectab_nit_t* p_nit);
SECTAB_API sectab_descriptor_t* sectab_nit_descriptor_add(sectab_nit_t* p_nit, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data);
SECTAB_API sectab_nit_ts_t* sectab_nit_ts_add(sectab_nit_t* p_nit, uint16_t i_ts_id,
                                              uint16_t i_orig_network_id);
SECTAB_API sectab_descriptor_t* sectab_nit_ts_descriptor_add(sectab_nit_ts_t* p_ts, uint8_t i_tag,
                                                             uint8_t i_length,
                                                             const uint8_t* p_data);

SECTAB_API void sectab_nit_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
SECTAB_API void sectab_nit_sections_decode(sectab_nit_t* p_nit, sectab_psi_section_t* p_section);
/* Sections of 1024 bytes at most with table_id i_table_id and the record's i_network_id as
 * table_id_extension; the caller owns the chain. */
SECTAB_API sectab_psi_section_t* sectab_nit_sections_generate(sectab_t* p_sectab,
                                                              sectab_nit_t* p_nit,
                                                              uint8_t i_table_id);

SECTAB_END_DECLS

#endif
