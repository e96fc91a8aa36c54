/** @file
 * zederi9: the Rating Region Table of ATSC A/65 (table_id 0xCA): the rating system of one
 * region (table_id_extension = 0xFF00 | rating_region), its dimensions and their values, named
 * by multiple string structures kept as transmitted. Decoded only; attached through the
 * demultiplexer of the PSIP base PID 0x1FFB, once per rating region. */
#ifndef ZEDERI9_TABLES_ATSC_RRT_H
#define ZEDERI9_TABLES_ATSC_RRT_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

/** One value of a dimension: its abbreviated and full names. */
typedef struct sectab_atsc_rrt_value_s {
  uint8_t i_abbrev_length; /**< abbrev_rating_value_length: valid bytes in i_abbrev */
  uint8_t i_abbrev[256];   /**< abbrev_rating_value_text as transmitted (a multiple string
                                structure); zero past i_abbrev_length */
  uint8_t i_value_length;  /**< rating_value_length: valid bytes in i_value */
  uint8_t i_value[256];    /**< rating_value_text as transmitted; zero past i_value_length */
  struct sectab_atsc_rrt_value_s* p_next; /**< next value */
} sectab_atsc_rrt_value_t;

/** One rating dimension. */
typedef struct sectab_atsc_rrt_dimension_s {
  uint8_t i_name_length;                      /**< dimension_name_length: valid bytes in i_name */
  uint8_t i_name[256];                        /**< dimension_name_text as transmitted; zero past
                                                   i_name_length */
  bool b_graduated_scale;                     /**< graduated_scale */
  uint8_t i_values_defined;                   /**< values_defined, 4 bits */
  sectab_atsc_rrt_value_t* p_first_value;     /**< the values read, in wire order */
  struct sectab_atsc_rrt_dimension_s* p_next; /**< next dimension */
} sectab_atsc_rrt_dimension_t;

/** One RRT. A table delivered to the callback belongs to the callee, one made with
 * sectab_atsc_NewRRT to the caller; sectab_atsc_DeleteRRT releases either, with everything it
 * holds. */
typedef struct sectab_atsc_rrt_s {
  uint8_t i_table_id;           /**< table_id, 0xCA */
  uint16_t i_extension;         /**< table_id_extension: reserved byte and rating_region */
  uint8_t i_version;            /**< version_number */
  bool b_current_next;          /**< current_next_indicator */
  uint8_t i_rating_region;      /**< rating_region, the low byte of i_extension */
  uint8_t i_protocol_version;   /**< protocol_version of the first section */
  uint8_t i_region_name_length; /**< rating_region_name_length: valid bytes in i_region_name */
  uint8_t i_region_name[256];   /**< rating_region_name_text as transmitted; zero past
                                     i_region_name_length */
  sectab_atsc_rrt_dimension_t* p_first_dimension; /**< dimensions in wire order */
  sectab_descriptor_t* p_first_descriptor;        /**< the table's descriptors in wire order */
} sectab_atsc_rrt_t;

/** Receives each new complete RRT (a repetition of the version already delivered is not
 * delivered again), with the p_cb_data given at attach. The callee owns the table and releases
 * it with sectab_atsc_DeleteRRT. Runs inside sectab_packet_push; it may attach other subtable
 * decoders and use other handles, but must not detach this decoder or the demultiplexer. */
typedef void (*sectab_atsc_rrt_callback)(void* p_cb_data, sectab_atsc_rrt_t* p_new_rrt);

/** The RRT decoder, owned by its demultiplexer entry from attach to detach; a program never
 * needs its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_atsc_rrt_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_atsc_rrt_callback pf_rrt_callback; /**< the table callback */
  void* p_cb_data;                          /**< handed back to the callback */
  sectab_atsc_rrt_t current_rrt;            /**< header of the last complete RRT; lists not kept */
  sectab_atsc_rrt_t* p_building_rrt;        /**< the RRT being gathered, or null */
} sectab_atsc_rrt_decoder_t;

/** Attaches an RRT decoder under the demultiplexer of the handle (which must be attached) for
 * (i_table_id, i_extension): table_id 0xCA, i_extension as transmitted (0xFF00 | rating_region).
 * False when a decoder is already registered for the key (reported at level 0) or out of memory.
 * May be called from the new-subtable callback. */
SECTAB_API bool sectab_atsc_AttachRRT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                      sectab_atsc_rrt_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of (i_table_id, i_extension), releasing the table being gathered. A
 * key without a decoder is reported at level 0. Not to be called from the table callback. */
SECTAB_API void sectab_atsc_DetachRRT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated with the header values given, an empty region name
 * and empty lists. */
SECTAB_API void sectab_atsc_InitRRT(sectab_atsc_rrt_t* p_rrt, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_version,
                                    uint8_t i_protocol_version, bool b_current_next);
/** A new record, initialised as by sectab_atsc_InitRRT, owned by the caller; null when out of
 * memory. */
SECTAB_API sectab_atsc_rrt_t* sectab_atsc_NewRRT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_version, uint8_t i_protocol_version,
                                                 bool b_current_next);
/** Releases everything the record holds (dimensions, values, descriptors); the header stays. */
SECTAB_API void sectab_atsc_EmptyRRT(sectab_atsc_rrt_t* p_rrt);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_atsc_DeleteRRT(sectab_atsc_rrt_t* p_rrt);

SECTAB_END_DECLS

#endif
