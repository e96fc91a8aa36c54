/** @file
 * zederi9: the System Time Table of ATSC A/65 (table_id 0xCD): GPS time, the GPS-UTC offset and
 * the daylight saving status, as transmitted. Decoded only; attached through the demultiplexer
 * of the PSIP base PID (0x1FFB) and keyed by table_id alone (extension 0). */
#ifndef ZEDERI9_TABLES_ATSC_STT_H
#define ZEDERI9_TABLES_ATSC_STT_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

/** One STT. A table delivered to the callback belongs to the callee, one made with
 * sectab_atsc_NewSTT to the caller; sectab_atsc_DeleteSTT releases either, with everything it
 * holds. */
typedef struct sectab_atsc_stt_s {
  uint8_t i_table_id;                      /**< table_id, 0xCD */
  uint16_t i_extension;                    /**< table_id_extension, 0 in A/65 */
  uint8_t i_version;                       /**< version_number */
  bool b_current_next;                     /**< current_next_indicator */
  uint32_t i_system_time;                  /**< system_time: GPS seconds since 1980-01-06 */
  uint8_t i_gps_utc_offset;                /**< GPS_UTC_offset, seconds */
  uint16_t i_daylight_savings;             /**< daylight_savings: DS_status in bit 15,
                                              DS_day_of_month in 12..8, DS_hour in 7..0 */
  sectab_descriptor_t* p_first_descriptor; /**< descriptors in wire order */
} sectab_atsc_stt_t;

/** Receives each new STT (a section byte for byte the same as the last one delivered is not
 * delivered again), with the p_cb_data given at attach. The callee owns the table and releases
 * it with sectab_atsc_DeleteSTT. Runs inside sectab_packet_push; it may attach other subtable
 * decoders and use other handles, but must not detach this decoder or the demultiplexer. */
typedef void (*sectab_atsc_stt_callback)(void* p_cb_data, sectab_atsc_stt_t* p_new_stt);

/** The STT decoder, owned by its demultiplexer entry from attach to detach; a program never
 * needs its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_atsc_stt_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_atsc_stt_callback pf_stt_callback; /**< the table callback */
  void* p_cb_data;                          /**< handed back to the callback */
  sectab_atsc_stt_t current_stt;            /**< header of the last STT delivered; lists not kept */
  sectab_atsc_stt_t* p_building_stt;        /**< the STT being gathered, or null */
  /** A copy of the last section delivered. The STT keeps its version while the time runs, so a
   * section counts as already decoded only when it is byte for byte this one. */
  sectab_psi_section_t* p_delivered_section;
} sectab_atsc_stt_decoder_t;

/** Attaches an STT decoder under the demultiplexer of the handle (which must be attached) for
 * table_id i_table_id (0xCD); i_extension is ignored: the decoder is registered under
 * (i_table_id, 0). False when a decoder is already registered there (reported at level 0) or out
 * of memory. May be called from the new-subtable callback. */
SECTAB_API bool sectab_atsc_AttachSTT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                      sectab_atsc_stt_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of (i_table_id, 0), releasing the table being gathered. A key without
 * a decoder is reported at level 0. Not to be called from inside the table callback. */
SECTAB_API void sectab_atsc_DetachSTT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated with the header values given and an empty
 * descriptor list; leaves the three time fields as they are. */
SECTAB_API void sectab_atsc_InitSTT(sectab_atsc_stt_t* p_stt, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_version, bool b_current_next);
/** A new zero-filled record (time fields 0) initialised by sectab_atsc_InitSTT, owned by the
 * caller; null when out of memory. */
SECTAB_API sectab_atsc_stt_t* sectab_atsc_NewSTT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_version, bool b_current_next);
/** Releases the descriptors; the other fields stay. */
SECTAB_API void sectab_atsc_EmptySTT(sectab_atsc_stt_t* p_stt);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_atsc_DeleteSTT(sectab_atsc_stt_t* p_stt);
/** Appends a descriptor (tag, length and a copy of the i_length bytes at p_data); returns it,
 * owned by the table, or null when out of memory. */
SECTAB_API sectab_descriptor_t* sectab_atsc_STTAddDescriptor(sectab_atsc_stt_t* p_stt,
                                                             uint8_t i_tag, uint8_t i_length,
                                                             const uint8_t* p_data);

SECTAB_END_DECLS

#endif
