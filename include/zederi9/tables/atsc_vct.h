/* zederi9: the Virtual Channel Table of ATSC A/65, terrestrial (table_id 0xC8) and cable
 * (0xC9), which share one layout. Decoded only; attached through the demultiplexer of the PSIP
 * base PID (0x1FFB), once per kind wanted. */
#ifndef ZEDERI9_TABLES_ATSC_VCT_H
#define ZEDERI9_TABLES_ATSC_VCT_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

/* One virtual channel. */
typedef struct sectab_atsc_vct_channel_s {
  uint8_t i_short_name[14];   /* short_name: seven UTF-16 code units, most significant byte
                                 first, as transmitted (not converted, not terminated) */
  uint16_t i_major_number;    /* major_channel_number, 10 bits */
  uint16_t i_minor_number;    /* minor_channel_number, 10 bits */
  uint8_t i_modulation;       /* modulation_mode */
  uint32_t i_carrier_freq;    /* carrier_frequency */
  uint16_t i_channel_tsid;    /* channel_TSID */
  uint16_t i_program_number;  /* program_number */
  uint8_t i_etm_location;     /* ETM_location, 2 bits */
  bool b_access_controlled;   /* access_controlled */
  bool b_path_select;         /* path_select (reserved in a terrestrial VCT, kept) */
  bool b_out_of_band;         /* out_of_band (reserved in a terrestrial VCT, kept) */
  bool b_hidden;              /* hidden */
  bool b_hide_guide;          /* hide_guide */
  uint8_t i_service_type;     /* service_type, 6 bits */
  uint16_t i_source_id;       /* source_id */
  sectab_descriptor_t* p_first_descriptor; /* the channel's descriptors in wire order */
  struct sectab_atsc_vct_channel_s* p_next; /* next channel */
} sectab_atsc_vct_channel_t;

typedef struct sectab_atsc_vct_s {
  uint8_t i_table_id;                        /* table_id, 0xC8 or 0xC9 */
  uint16_t i_extension;                      /* table_id_extension: transport_stream_id */
  uint8_t i_version;                         /* version_number */
  bool b_current_next;                       /* current_next_indicator */
  uint8_t i_protocol_version;                /* protocol_version of the first section */
  bool b_cable_vct;                          /* the first section's table_id is 0xC9 */
  sectab_descriptor_t* p_first_descriptor;   /* the additional descriptors after the channels */
  sectab_atsc_vct_channel_t* p_first_channel; /* channels in wire order */
} sectab_atsc_vct_t;

/* Receives a complete VCT, which the callee owns and releases with sectab_atsc_DeleteVCT. */
typedef void (*sectab_atsc_vct_callback)(void* p_cb_data, sectab_atsc_vct_t* p_new_vct);

typedef struct sectab_atsc_vct_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_atsc_vct_callback pf_vct_callback;
  void* p_cb_data;
  sectab_atsc_vct_t current_vct;      /* header of the last complete VCT; lists not kept */
  sectab_atsc_vct_t* p_building_vct;  /* the VCT being gathered, or null */
} sectab_atsc_vct_decoder_t;

/* i_extension is the transport_stream_id to receive. */
SECTAB_API bool sectab_atsc_AttachVCT(sectab_t* p_sectab, uint8_t i_table_id,
                                      uint16_t i_extension, sectab_atsc_vct_callback pf_callback,
                                      void* p_cb_data);
SECTAB_API void sectab_atsc_DetachVCT(sectab_t* p_sectab, uint8_t i_table_id,
                                      uint16_t i_extension);

/* Note the order: protocol_version and the cable flag before version and current_next. */
SECTAB_API void sectab_atsc_InitVCT(sectab_atsc_vct_t* p_vct, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_protocol_version,
                                    bool b_cable_vct, uint8_t i_version, bool b_current_next);
SECTAB_API sectab_atsc_vct_t* sectab_atsc_NewVCT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_protocol_version, bool b_cable_vct,
                                                 uint8_t i_version, bool b_current_next);
SECTAB_API void sectab_atsc_EmptyVCT(sectab_atsc_vct_t* p_vct);
SECTAB_API void sectab_atsc_DeleteVCT(sectab_atsc_vct_t* p_vct);

SECTAB_END_DECLS

#endif
