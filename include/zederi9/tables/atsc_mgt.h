/** @file
 * zederi9: the Master Guide Table of ATSC A/65 (table_id 0xC7): the PSIP tables of a transport
 * stream with their PIDs, versions and sizes. Decoded only; attached through the demultiplexer
 * of the PSIP base PID (0x1FFB). */
#ifndef ZEDERI9_TABLES_ATSC_MGT_H
#define ZEDERI9_TABLES_ATSC_MGT_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

/** One entry of the table loop. */
typedef struct sectab_atsc_mgt_table_s {
  uint16_t i_table_type;                   /**< table_type */
  uint16_t i_table_type_pid;               /**< table_type_PID, 13 bits */
  uint8_t i_table_type_version;            /**< table_type_version_number, 5 bits */
  uint32_t i_number_bytes;                 /**< number_bytes */
  sectab_descriptor_t* p_first_descriptor; /**< the entry's descriptors in wire order */
  struct sectab_atsc_mgt_table_s* p_next;  /**< next entry */
} sectab_atsc_mgt_table_t;

/** One MGT. A table delivered to the callback belongs to the callee, one made with
 * sectab_atsc_NewMGT to the caller; sectab_atsc_DeleteMGT releases either, with everything it
 * holds. */
typedef struct sectab_atsc_mgt_s {
  uint8_t i_table_id;                      /**< table_id, 0xC7 */
  uint16_t i_extension;                    /**< table_id_extension, 0 in A/65 */
  uint8_t i_version;                       /**< version_number */
  bool b_current_next;                     /**< current_next_indicator */
  uint8_t i_protocol_version;              /**< protocol_version of the first section */
  sectab_atsc_mgt_table_t* p_first_table;  /**< entries in wire order */
  sectab_descriptor_t* p_first_descriptor; /**< the descriptors after the entries */
} sectab_atsc_mgt_t;

/** Receives each new complete MGT (a repetition of the version already delivered is not delivered
 * again), with the p_cb_data given at attach. The callee owns the table and releases it with
 * sectab_atsc_DeleteMGT. Runs inside sectab_packet_push; it may attach other subtable decoders and
 * use other handles (for instance make handles for the EIT and ETT PIDs it announces and attach
 * their decoders), but must not detach this decoder or the demultiplexer. */
typedef void (*sectab_atsc_mgt_callback)(void* p_cb_data, sectab_atsc_mgt_t* p_new_mgt);

/** The MGT decoder, owned by its demultiplexer entry from attach to detach; a program never
 * needs its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_atsc_mgt_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_atsc_mgt_callback pf_mgt_callback; /**< the table callback */
  void* p_cb_data;                          /**< handed back to the callback */
  sectab_atsc_mgt_t current_mgt;            /**< header of the last complete MGT; lists not kept */
  sectab_atsc_mgt_t* p_building_mgt;        /**< the MGT being gathered, or null */
} sectab_atsc_mgt_decoder_t;

/** Attaches an MGT decoder under the demultiplexer of the handle (which must be attached) for
 * (i_table_id, i_extension). False when a decoder is already registered for the key
 * (reported at level 0) or out of memory. May be called from the new-subtable callback. */
SECTAB_API bool sectab_atsc_AttachMGT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                      sectab_atsc_mgt_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of (i_table_id, i_extension), releasing the table being gathered. A
 * key without a decoder is reported at level 0. Not to be called from the table callback. */
SECTAB_API void sectab_atsc_DetachMGT(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated with the header values given, and empty lists. */
SECTAB_API void sectab_atsc_InitMGT(sectab_atsc_mgt_t* p_mgt, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_version,
                                    uint8_t i_protocol_version, bool b_current_next);
/** A new record, initialised as by sectab_atsc_InitMGT, owned by the caller; null when out of
 * memory. */
SECTAB_API sectab_atsc_mgt_t* sectab_atsc_NewMGT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_version, uint8_t i_protocol_version,
                                                 bool b_current_next);
/** Releases everything the record holds (list elements, descriptors, text); the header
 * stays. */
SECTAB_API void sectab_atsc_EmptyMGT(sectab_atsc_mgt_t* p_mgt);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_atsc_DeleteMGT(sectab_atsc_mgt_t* p_mgt);

SECTAB_END_DECLS

#endif
