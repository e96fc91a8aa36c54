/** @file
 * zederi9: the Program Association Table of ISO/IEC 13818-1 (table_id 0x00), attached directly to
 * the handle of PID 0.
 *
 * The PAT lists the programs of the transport stream with the PID of each program's PMT
 * (program_number 0: the network PID, where the NIT is). Receiving: sectab_pat_attach, push the
 * packets of PID 0, receive each new version in the callback, sectab_pat_detach. Generating:
 * sectab_pat_new, sectab_pat_program_add per program, sectab_pat_sections_generate.
 */
#ifndef ZEDERI9_TABLES_PAT_H
#define ZEDERI9_TABLES_PAT_H

#include "../sectab.h"

SECTAB_BEGIN_DECLS

/** One program: program_number 0 carries the network PID. Owned by its table. */
typedef struct sectab_pat_program_s {
  uint16_t i_number;                   /**< program_number */
  uint16_t i_pid;                      /**< network_PID or program_map_PID, 13 bits */
  struct sectab_pat_program_s* p_next; /**< next entry */
} sectab_pat_program_t;

/** A PAT: the header fields and the program list. A table delivered to the callback belongs
 * to the callee, one made with sectab_pat_new to the caller; sectab_pat_delete releases either. */
typedef struct sectab_pat_s {
  uint16_t i_ts_id;                      /**< transport_stream_id */
  uint8_t i_version;                     /**< version_number */
  bool b_current_next;                   /**< current_next_indicator */
  sectab_pat_program_t* p_first_program; /**< entries in wire order */
} sectab_pat_t;

/** Receives each new complete PAT (a repetition of the version already delivered is not
 * delivered again), with the p_cb_data given at attach. The callee owns the table and releases
 * it with sectab_pat_delete. Runs inside sectab_packet_push; it may attach and use other handles
 * (for instance one per PMT PID), but must not detach this decoder or delete its handle. */
typedef void (*sectab_pat_callback)(void* p_cb_data, sectab_pat_t* p_new_pat);

/** The PAT decoder, owned by the handle from attach to detach; a program never needs its
 * fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_pat_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_pat_callback pf_pat_callback; /**< the table callback */
  void* p_cb_data;                     /**< handed back to the callback */
  sectab_pat_t current_pat;            /**< header of the last complete PAT; its list is not kept */
  sectab_pat_t* p_building_pat;        /**< the PAT being gathered, or null */
} sectab_pat_decoder_t;

/** Attaches a PAT decoder to an empty handle (sections up to 1024 bytes). False when out of
 * memory; the handle stays empty. */
SECTAB_API bool sectab_pat_attach(sectab_t* p_sectab, sectab_pat_callback pf_callback,
                                  void* p_cb_data);
/** Detaches the decoder, releasing the PAT being gathered; the handle is empty afterwards. Not
 * to be called from inside the callback. */
SECTAB_API void sectab_pat_detach(sectab_t* p_sectab);

/** Fills a record that the caller allocated: the header fields, and an empty program list. */
SECTAB_API void sectab_pat_init(sectab_pat_t* p_pat, uint16_t i_ts_id, uint8_t i_version,
                                bool b_current_next);
/** A new record, initialised as by sectab_pat_init, owned by the caller; null when out of
 * memory. */
SECTAB_API sectab_pat_t* sectab_pat_new(uint16_t i_ts_id, uint8_t i_version, bool b_current_next);
/** Releases every program; the header stays. */
SECTAB_API void sectab_pat_empty(sectab_pat_t* p_pat);
/** Releases the programs and the record; null is accepted. */
SECTAB_API void sectab_pat_delete(sectab_pat_t* p_pat);
/** Appends a program (i_pid: its PMT PID, or the network PID for program 0) at the end of the
 * list; returns it, or null when i_pid is 0 (refused) or out of memory. */
SECTAB_API sectab_pat_program_t* sectab_pat_program_add(sectab_pat_t* p_pat, uint16_t i_number,
                                                        uint16_t i_pid);

/** The decoder's gather function, called by the reassembler with each complete section; owns
 * the section. A program does not call it. */
SECTAB_API void sectab_pat_sections_gather(sectab_t* p_sectab, sectab_psi_section_t* p_section);
/** Decodes a chain of PAT sections into p_pat, appending their programs in order (entries with
 * PID 0 are dropped). True when at least one program was added. */
SECTAB_API bool sectab_pat_sections_decode(sectab_pat_t* p_pat, sectab_psi_section_t* p_section);
/** Generates the PAT as a chain of sections of at most i_max_pps programs each (outside 1..253:
 * 253), with header bytes and CRC_32 written; the caller owns the chain and releases it with
 * sectab_DeletePSISections. Null when a section cannot be allocated (reported at level 0). The
 * handle serves only for messages. */
SECTAB_API sectab_psi_section_t* sectab_pat_sections_generate(sectab_t* p_sectab,
                                                              sectab_pat_t* p_pat, int i_max_pps);

SECTAB_END_DECLS

#endif
