/** @file
 * zederi9: the Selection Information Table of ETSI EN 300 468 (table_id 0x7F): in a partial
 * transport stream (a recording, a re-multiplexed stream) it describes the transmission the
 * stream was taken from and the services it keeps. Gathered under the subtable demultiplexer,
 * one decoder per (table_id, table_id_extension); the extension is reserved and broadcast as
 * 0xFFFF.
 *
 * The SIT travels on PID 0x1F. Its transmission_info descriptors (partial transport stream
 * descriptor 0x63, ...) describe the whole stream, each service's descriptors the service.
 */
#ifndef ZEDERI9_TABLES_SIT_H
#define ZEDERI9_TABLES_SIT_H

#include "../demux.h"
#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One service kept in the partial transport stream. Owned by its table. */
typedef struct sectab_sit_service_s {
  uint16_t i_service_id;                   /**< service_id */
  uint8_t i_running_status;                /**< running_status, 0..7 */
  sectab_descriptor_t* p_first_descriptor; /**< the service's descriptors in wire order */
  struct sectab_sit_service_s* p_next;     /**< next service */
} sectab_sit_service_t;

/** A SIT. A table delivered to the callback belongs to the callee, one made with sectab_sit_new
 * to the caller; sectab_sit_delete releases either, with every service and descriptor. */
typedef struct sectab_sit_s {
  uint8_t i_table_id;                      /**< table_id */
  uint16_t i_extension;                    /**< table_id_extension (reserved, 0xFFFF) */
  uint8_t i_version;                       /**< version_number */
  bool b_current_next;                     /**< current_next_indicator */
  sectab_descriptor_t* p_first_descriptor; /**< transmission_info descriptors in wire order */
  sectab_sit_service_t* p_first_service;   /**< services in wire order */
} sectab_sit_t;

/** Receives each new complete SIT (a repetition of the version already delivered is not delivered
 * again), with the p_cb_data given at attach. The callee owns the table and releases it with
 * sectab_sit_delete. Runs inside sectab_packet_push; it may attach other subtable decoders and use
 * other handles, but must not detach this decoder or the demultiplexer. */
typedef void (*sectab_sit_callback)(void* p_cb_data, sectab_sit_t* p_new_sit);

/** The SIT decoder, owned by its demultiplexer entry from attach to detach; a program never needs
 * its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_sit_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_sit_callback pf_sit_callback; /**< the table callback */
  void* p_cb_data;                     /**< handed back to the callback */
  sectab_sit_t current_sit;     /**< header of the last SIT delivered; its lists are not kept */
  sectab_sit_t* p_building_sit; /**< the SIT being gathered, or null */
} sectab_sit_decoder_t;

/** Attaches a SIT decoder under the demultiplexer of the handle (which must be attached) for
 * (i_table_id, i_extension): table_id 0x7F, i_extension as broadcast (0xFFFF). False when a
 * decoder is already registered for the key (reported at level 0) or out of memory. May be called
 * from the new-subtable callback. */
SECTAB_API bool sectab_sit_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_sit_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of (i_table_id, i_extension), releasing the table being gathered. A key
 * without a decoder is reported at level 0. Not to be called from the table callback. */
SECTAB_API void sectab_sit_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated with the header values given, and empty lists. */
SECTAB_API void sectab_sit_init(sectab_sit_t* p_sit, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next);
/** A new record, initialised as by sectab_sit_init, owned by the caller; null when out of memory.
 */
SECTAB_API sectab_sit_t* sectab_sit_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next);
/** Releases every list element with its descriptors and every descriptor; the header stays. */
SECTAB_API void sectab_sit_empty(sectab_sit_t* p_sit);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_sit_delete(sectab_sit_t* p_sit);
/** Appends a transmission_info descriptor (tag, length and a copy of the i_length bytes at
 * p_data); returns it, owned by the table, or null when out of memory. */
SECTAB_API sectab_descriptor_t* sectab_sit_descriptor_add(sectab_sit_t* p_sit, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data);
/** Appends a service without descriptors; returns it, owned by the table, or null when out of
 * memory. */
SECTAB_API sectab_sit_service_t* sectab_sit_service_add(sectab_sit_t* p_sit, uint16_t i_service_id,
                                                        uint8_t i_running_status);
/** Appends a descriptor to the service; returns it, owned by the table, or null when out of
 * memory. */
SECTAB_API sectab_descriptor_t* sectab_sit_service_descriptor_add(sectab_sit_service_t* p_service,
                                                                  uint8_t i_tag, uint8_t i_length,
                                                                  const uint8_t* p_data);

/** The decoder's gather function, called by the demultiplexer with each section of its key; owns
 * the section. A program does not call it. */
SECTAB_API void sectab_sit_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
/** Decodes a chain of SIT sections into p_sit, appending their descriptors and services in order.
 * A descriptor that runs past its loop is left out; a service whose loop runs past the section
 * is kept without descriptors and ends the section. */
SECTAB_API void sectab_sit_sections_decode(sectab_sit_t* p_sit, sectab_psi_section_t* p_section);
/** Generates the SIT as a chain of 1024-byte sections with table_id 0x7F: the transmission_info
 * descriptors first (further sections opened for them carry no service), then the services, a
 * new section when the next one does not fit; descriptors of a service that cannot all be
 * carried are cut, with a message at level 0. The caller owns the chain (release it with
 * sectab_DeletePSISections). Null when a section cannot be allocated. The handle serves only for
 * messages. */
SECTAB_API sectab_psi_section_t* sectab_sit_sections_generate(sectab_t* p_sectab,
                                                              sectab_sit_t* p_sit);

SECTAB_END_DECLS

#endif
