/** @file
 * zederi9: the Virtual Channel Table of ATSC A/65, terrestrial (table_id 0xC8) and cable
 * (0xC9), which share one layout. Decoded only; attached through the demultiplexer of the PSIP
 * base PID (0x1FFB), once per kind wanted. */
#ifndef ZEDERI9_TABLES_ATSC_VCT_H
#define ZEDERI9_TABLES_ATSC_VCT_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

/** One virtual channel. */
typedef struct sectab_atsc_vct_channel_s {
  uint8_t i_short_name[14];  /**< short_name: seven UTF-16 code units, most significant byte
                                first, as transmitted (not converted, not terminated) */
  uint16_t i_major_number;   /**< major_channel_number, 10 bits */
  uint16_t i_minor_number;   /**< minor_channel_number, 10 bits */
  uint8_t i_modulation;      /**< modulation_mode */
  uint32_t i_carrier_freq;   /**< carrier_frequency */
  uint16_t i_channel_tsid;   /**< channel_TSID */
  uint16_t i_program_number; /**< program_number */
  uint8_t i_etm_location;    /**< ETM_location, 2 bits */
  bool b_access_controlled;  /**< access_controlled */
  bool b_path_select;        /**< path_select (reserved in a terrestrial VCT, kept) */
  bool b_out_of_band;        /**< out_of_band (reserved in a terrestrial VCT, kept) */
  bool b_hidden;             /**< hidden */
  bool b_hide_guide;         /**< hide_guide */
  uint8_t i_service_type;    /**< service_type, 6 bits */
  uint16_t i_source_id;      /**< source_id */
  sectab_descriptor_t* p_first_descriptor;  /**< the channel's descriptors in wire order */
  struct sectab_atsc_vct_channel_s* p_next; /**< next channel */
} sectab_atsc_vct_channel_t;

/** One VCT. A table delivered to the callback belongs to the callee, one made with
 * sectab_atsc_NewVCT to the caller; sectab_atsc_DeleteVCT releases either, with everything it
 * holds. */
typedef struct sectab_atsc_vct_s {
  uint8_t i_table_id;                         /**< table_id, 0xC8 or 0xC9 */
  uint16_t i_extension;                       /**< table_id_extension: transport_stream_id */
  uint8_t i_version;                          /**< version_number */
  bool b_current_next;                        /**< current_next_indicator */
  uint8_t i_protocol_version;                 /**< protocol_version of the first section */
  bool b_cable_vct;                           /**< the first section's table_id is 0xC9 */
  sectab_descriptor_t* p_first_descriptor;    /**< the additional descriptors after the channels */
  sectab_atsc_vct_channel_t* p_first_channel; /**< channels in wire order */
} sectab_atsc_vct_t;

/** Receives each new complete VCT (a repetition of the version already delivered is not
 * delivered again), with the p_cb_data given at attach. The callee owns the table and releases
 * it with sectab_atsc_DeleteVCT. Runs inside sectab_packet_push; it may attach other subtable
 * decoders and use other handles, but must not detach this decoder or the demultiplexer. */
typedef void (*sectab_atsc_vct_callback)(void* p_cb_data, sectab_atsc_vct_t* p_new_vct);

/** The VCT decoder, owned by its demultiplexer entry from attach to detach; a program never
 * needs its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_atsc_vct_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_atsc_vct_callback pf_vct_callback; /**< the table callback */
  void* p_cb_data;                          /**< handed back to the callback */
  sectab_atsc_vct_t current_vct;            /**< header of the last complete VCT; lists not kept */
  sectab_atsc_vct_t* p_building_vct;        /**< the VCT being gathered, or null */
} sectab_atsc_vct_decoder_t;

/** Attaches a VCT decoder under the demultiplexer of the handle (which must be attached) for
 * (i_table_id, i_extension). i_extension is the transport_stream_id to receive; i_table_id 0xC8 for
 * a terrestrial VCT, 0xC9 for a cable one. False when a decoder is already registered for the key
 * (reported at level 0) or out of memory. May be called from the new-subtable callback. */
SECTAB_API bool sectab_atsc_AttachVCT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                      sectab_atsc_vct_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of (i_table_id, i_extension), releasing the table being gathered. A
 * key without a decoder is reported at level 0. Not to be called from the table callback. */
SECTAB_API void sectab_atsc_DetachVCT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated with the header values given, and empty lists.
 * Note the order: protocol_version and the cable flag before version and current_next. */
SECTAB_API void sectab_atsc_InitVCT(sectab_atsc_vct_t* p_vct, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_protocol_version,
                                    bool b_cable_vct, uint8_t i_version, bool b_current_next);
/** A new record, initialised as by sectab_atsc_InitVCT, owned by the caller; null when out of
 * memory. */
SECTAB_API sectab_atsc_vct_t* sectab_atsc_NewVCT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_protocol_version, bool b_cable_vct,
                                                 uint8_t i_version, bool b_current_next);
/** Releases everything the record holds (list elements, descriptors, text); the header
 * stays. */
SECTAB_API void sectab_atsc_EmptyVCT(sectab_atsc_vct_t* p_vct);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_atsc_DeleteVCT(sectab_atsc_vct_t* p_vct);

SECTAB_END_DECLS

#endif
