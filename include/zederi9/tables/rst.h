/** @file
 * zederi9: the Running Status Table of ETSI EN 300 468 (table_id 0x71): short-form sections
 * without CRC_32, each one a complete table. Attached directly to the handle of PID 0x13.
 *
 * Each entry names an event (transport stream, original network, service, event) and gives its
 * new running_status. Every section that arrives is delivered, repetitions included.
 */
#ifndef ZEDERI9_TABLES_RST_H
#define ZEDERI9_TABLES_RST_H

#include "../sectab.h"

SECTAB_BEGIN_DECLS

/** One entry: an event and its running status. Owned by its table. */
typedef struct sectab_rst_event_s {
  uint16_t i_ts_id;                  /**< transport_stream_id */
  uint16_t i_orig_network_id;        /**< original_network_id */
  uint16_t i_service_id;             /**< service_id */
  uint16_t i_event_id;               /**< event_id */
  uint8_t i_running_status;          /**< running_status, 0..7 (1 not running, 2 starts in a
                                          few seconds, 3 pausing, 4 running, 5 off-air) */
  struct sectab_rst_event_s* p_next; /**< next entry */
} sectab_rst_event_t;

/** An RST: the entries of one section. A table delivered to the callback belongs to the
 * callee, one made with sectab_rst_new to the caller; sectab_rst_delete releases either. */
typedef struct sectab_rst_s {
  sectab_rst_event_t* p_first_event; /**< entries in wire order */
} sectab_rst_t;

/** Receives each RST section as a table, in arrival order, with the p_cb_data given at attach.
 * The callee owns the table and releases it with sectab_rst_delete. Runs inside
 * sectab_packet_push; it may use other handles, but must not detach this decoder or delete its
 * handle. */
typedef void (*sectab_rst_callback)(void* p_cb_data, sectab_rst_t* p_new_rst);

/** The RST decoder, owned by the handle from attach to detach; a program never needs its
 * fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_rst_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_rst_callback pf_rst_callback; /**< the table callback */
  void* p_cb_data;                     /**< handed back to the callback */
  sectab_rst_t* p_building_rst;        /**< the RST being decoded, or null */
} sectab_rst_decoder_t;

/** Attaches an RST decoder to an empty handle (sections up to 1024 bytes). False when out of
 * memory; the handle stays empty. */
SECTAB_API bool sectab_rst_attach(sectab_t* p_sectab, sectab_rst_callback pf_callback,
                                  void* p_cb_data);
/** Detaches the decoder; the handle is empty afterwards. Not to be called from inside the
 * callback. */
SECTAB_API void sectab_rst_detach(sectab_t* p_sectab);

/** Fills a record that the caller allocated: an empty list. */
SECTAB_API void sectab_rst_init(sectab_rst_t* p_rst);
/** A new empty record, owned by the caller; null when out of memory. */
SECTAB_API sectab_rst_t* sectab_rst_new(void);
/** Releases every entry. */
SECTAB_API void sectab_rst_empty(sectab_rst_t* p_rst);
/** Releases the entries and the record; null is accepted. */
SECTAB_API void sectab_rst_delete(sectab_rst_t* p_rst);
/** Appends an entry; returns it, owned by the table, or null when out of memory. */
SECTAB_API sectab_rst_event_t* sectab_rst_event_add(sectab_rst_t* p_rst, uint16_t i_ts_id,
                                                    uint16_t i_orig_network_id,
                                                    uint16_t i_service_id, uint16_t i_event_id,
                                                    uint8_t i_running_status);

/** The decoder's gather function, called by the reassembler with each complete section; owns
 * the section. A program does not call it. */
SECTAB_API void sectab_rst_sections_gather(sectab_t* p_sectab, sectab_psi_section_t* p_section);
/** Decodes a chain of RST sections into p_rst, appending their entries in order (trailing
 * bytes shorter than an entry are ignored). */
SECTAB_API void sectab_rst_sections_decode(sectab_rst_t* p_rst, sectab_psi_section_t* p_section);
/** Generates one section carrying the first 113 entries at most (further ones are left out);
 * the caller owns it (release it with sectab_DeletePSISections). Null when it cannot be
 * allocated (reported at level 0). The handle serves only for messages. */
SECTAB_API sectab_psi_section_t* sectab_rst_sections_generate(sectab_t* p_sectab,
                                                              sectab_rst_t* p_rst);

SECTAB_END_DECLS

#endif
