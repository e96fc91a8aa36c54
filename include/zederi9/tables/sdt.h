/** @file
 * zederi9: the Service Description Table of ETSI EN 300 468 (table_id 0x42 for the actual
 * transport stream, 0x46 for another one): the services of one transport stream. Gathered under
 * the subtable demultiplexer, one decoder per (table_id, transport_stream_id).
 *
 * The SDT travels on PID 0x11; its service descriptors (tag 0x48, sectab_DecodeServiceDr) carry
 * the names of the services.
 */
#ifndef ZEDERI9_TABLES_SDT_H
#define ZEDERI9_TABLES_SDT_H

#include "../demux.h"
#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One service of the transport stream. Owned by its table. */
typedef struct sectab_sdt_service_s {
  uint16_t i_service_id;                   /**< service_id */
  bool b_eit_schedule;                     /**< EIT_schedule_flag */
  bool b_eit_present;                      /**< EIT_present_following_flag */
  uint8_t i_running_status;                /**< running_status, 0..7 */
  bool b_free_ca;                          /**< free_CA_mode */
  sectab_descriptor_t* p_first_descriptor; /**< the service's descriptors in wire order */
  struct sectab_sdt_service_s* p_next;     /**< next service */
} sectab_sdt_service_t;

/** An SDT: the services of one transport stream. A table delivered to the callback belongs to the
 * callee, one made with sectab_sdt_new to the caller; sectab_sdt_delete releases either, with
 * every service and descriptor. */
typedef struct sectab_sdt_s {
  uint8_t i_table_id;                    /**< table_id */
  uint16_t i_extension;                  /**< table_id_extension: transport_stream_id */
  uint8_t i_version;                     /**< version_number */
  bool b_current_next;                   /**< current_next_indicator */
  uint16_t i_orig_network_id;            /**< original_network_id */
  sectab_sdt_service_t* p_first_service; /**< services in wire order */
} sectab_sdt_t;

/** Receives each new complete SDT (a repetition of the version already delivered is not delivered
 * again), with the p_cb_data given at attach. The callee owns the table and releases it with
 * sectab_sdt_delete. Runs inside sectab_packet_push; it may attach other subtable decoders and use
 * other handles, but must not detach this decoder or the demultiplexer. */
typedef void (*sectab_sdt_callback)(void* p_cb_data, sectab_sdt_t* p_new_sdt);

/** The SDT decoder, owned by its demultiplexer entry from attach to detach; a program never needs
 * its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_sdt_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_sdt_callback pf_sdt_callback; /**< the table callback */
  void* p_cb_data;                     /**< handed back to the callback */
  sectab_sdt_t current_sdt;     /**< header of the last SDT delivered; its list is not kept */
  sectab_sdt_t* p_building_sdt; /**< the SDT being gathered, or null */
} sectab_sdt_decoder_t;

/** Attaches an SDT decoder under the demultiplexer of the handle (which must be attached) for
 * (i_table_id, i_extension): table_id 0x42 (actual) or 0x46 (other), i_extension the
 * transport_stream_id. False when a decoder is already registered for the key (reported at level
 * 0) or out of memory. May be called from the new-subtable callback. */
SECTAB_API bool sectab_sdt_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_sdt_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of (i_table_id, i_extension), releasing the table being gathered. A key
 * without a decoder is reported at level 0. Not to be called from the table callback. */
SECTAB_API void sectab_sdt_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated with the header values given, and empty lists. */
SECTAB_API void sectab_sdt_init(sectab_sdt_t* p_sdt, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next, uint16_t i_orig_network_id);
/** A new record, initialised as by sectab_sdt_init, owned by the caller; null when out of memory.
 */
SECTAB_API sectab_sdt_t* sectab_sdt_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next, uint16_t i_orig_network_id);
/** Releases every list element with its descriptors and every descriptor; the header stays. */
SECTAB_API void sectab_sdt_empty(sectab_sdt_t* p_sdt);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_sdt_delete(sectab_sdt_t* p_sdt);
/** Appends a service without descriptors; returns it, owned by the table, or null when out of
 * memory. */
SECTAB_API sectab_sdt_service_t* sectab_sdt_service_add(sectab_sdt_t* p_sdt, uint16_t i_service_id,
                                                        bool b_eit_schedule, bool b_eit_present,
                                                        uint8_t i_running_status, bool b_free_ca);
/** Appends a descriptor to the service (tag, length and a copy of the i_length bytes at p_data);
 * returns it, owned by the table, or null when out of memory. */
SECTAB_API sectab_descriptor_t* sectab_sdt_service_descriptor_add(sectab_sdt_service_t* p_service,
                                                                  uint8_t i_tag, uint8_t i_length,
                                                                  const uint8_t* p_data);

/** The decoder's gather function, called by the demultiplexer with each section of its key; owns
 * the section. A program does not call it. */
SECTAB_API void sectab_sdt_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
/** Decodes a chain of SDT sections into p_sdt, appending their services in order; a service or
 * descriptor that runs past its loop ends the section or is left out. */
SECTAB_API void sectab_sdt_sections_decode(sectab_sdt_t* p_sdt, sectab_psi_section_t* p_section);
/** Generates the SDT as a chain of 1024-byte sections with table_id 0x46 when i_table_id is 0x46
 * (an SDT of another transport stream) and 0x42 otherwise, a new section when the next service does
 * not fit, header bytes and CRC_32 written; descriptors of a service that cannot all be carried are
 * cut, with a message at level 0. The caller owns the chain (release it with
 * sectab_DeletePSISections). Null when a section cannot be allocated. The handle serves only for
 * messages. */
SECTAB_API sectab_psi_section_t* sectab_sdt_sections_generate(sectab_t* p_sectab,
                                                              sectab_sdt_t* p_sdt);

SECTAB_END_DECLS

#endif
