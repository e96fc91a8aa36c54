/** @file
 * zederi9: the Program Map Table of ISO/IEC 13818-1 (table_id 0x02): one program's PCR PID,
 * descriptors and elementary streams. Attached directly to the handle of the PMT's PID, for one
 * program_number.
 *
 * The PAT gives the PID of each program's PMT. Receiving: a handle per PMT PID with
 * sectab_pmt_attach(h, program_number, ...); sections of other programs on that PID are refused.
 * Generating: sectab_pmt_new, sectab_pmt_es_add per stream, the descriptor add functions,
 * sectab_pmt_sections_generate (1024-byte sections, a new one when the next stream does not fit).
 */
#ifndef ZEDERI9_TABLES_PMT_H
#define ZEDERI9_TABLES_PMT_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

/** One elementary stream of the program. Owned by its table. */
typedef struct sectab_pmt_es_s {
  uint8_t i_type;                          /**< stream_type */
  uint16_t i_pid;                          /**< elementary_PID, 13 bits */
  sectab_descriptor_t* p_first_descriptor; /**< the stream's descriptors in wire order */
  struct sectab_pmt_es_s* p_next;          /**< next stream */
} sectab_pmt_es_t;

/** A PMT: the header fields, the program descriptors and the elementary streams. A table
 * delivered to the callback belongs to the callee, one made with sectab_pmt_new to the caller;
 * sectab_pmt_delete releases either, with every descriptor. */
typedef struct sectab_pmt_s {
  uint16_t i_program_number;               /**< program_number */
  uint8_t i_version;                       /**< version_number */
  bool b_current_next;                     /**< current_next_indicator */
  uint16_t i_pcr_pid;                      /**< PCR_PID, 13 bits */
  sectab_descriptor_t* p_first_descriptor; /**< program descriptors in wire order */
  sectab_pmt_es_t* p_first_es;             /**< elementary streams in wire order */
} sectab_pmt_t;

/** Receives each new complete PMT (a repetition of the version already delivered is not
 * delivered again), with the p_cb_data given at attach. The callee owns the table and releases
 * it with sectab_pmt_delete. Runs inside sectab_packet_push; it may use other handles, but must
 * not detach this decoder or delete its handle. */
typedef void (*sectab_pmt_callback)(void* p_cb_data, sectab_pmt_t* p_new_pmt);

/** The PMT decoder, owned by the handle from attach to detach; a program never needs its
 * fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_pmt_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_pmt_callback pf_pmt_callback; /**< the table callback */
  void* p_cb_data;                     /**< handed back to the callback */
  sectab_pmt_t current_pmt;     /**< header of the last complete PMT; its lists are not kept */
  sectab_pmt_t* p_building_pmt; /**< the PMT being gathered, or null */
  uint16_t i_program_number;    /**< the program this decoder accepts */
} sectab_pmt_decoder_t;

/** Attaches a PMT decoder for program i_program_number to an empty handle (sections up to 1024
 * bytes). False when out of memory; the handle stays empty. */
SECTAB_API bool sectab_pmt_attach(sectab_t* p_sectab, uint16_t i_program_number,
                                  sectab_pmt_callback pf_callback, void* p_cb_data);
/** Detaches the decoder, releasing the PMT being gathered; the handle is empty afterwards. Not
 * to be called from inside the callback. */
SECTAB_API void sectab_pmt_detach(sectab_t* p_sectab);

/** Fills a record that the caller allocated: the header fields, and empty lists. */
SECTAB_API void sectab_pmt_init(sectab_pmt_t* p_pmt, uint16_t i_program_number, uint8_t i_version,
                                bool b_current_next, uint16_t i_pcr_pid);
/** A new record, initialised as by sectab_pmt_init, owned by the caller; null when out of
 * memory. */
SECTAB_API sectab_pmt_t* sectab_pmt_new(uint16_t i_program_number, uint8_t i_version,
                                        bool b_current_next, uint16_t i_pcr_pid);
/** Releases the program descriptors and every stream with its descriptors; the header stays. */
SECTAB_API void sectab_pmt_empty(sectab_pmt_t* p_pmt);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_pmt_delete(sectab_pmt_t* p_pmt);
/** Appends a program descriptor (tag, length and a copy of the i_length bytes at p_data);
 * returns it, owned by the table, or null when out of memory. */
SECTAB_API sectab_descriptor_t* sectab_pmt_descriptor_add(sectab_pmt_t* p_pmt, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data);
/** Appends an elementary stream (stream_type, elementary_PID) without descriptors; returns it,
 * owned by the table, or null when out of memory. */
SECTAB_API sectab_pmt_es_t* sectab_pmt_es_add(sectab_pmt_t* p_pmt, uint8_t i_type, uint16_t i_pid);
/** Appends a descriptor to a stream (tag, length and a copy of the i_length bytes at p_data);
 * returns it, owned by the table, or null when out of memory. */
SECTAB_API sectab_descriptor_t* sectab_pmt_es_descriptor_add(sectab_pmt_es_t* p_es, uint8_t i_tag,
                                                             uint8_t i_length,
                                                             const uint8_t* p_data);

/** The decoder's gather function, called by the reassembler with each complete section; owns
 * the section. A program does not call it. */
SECTAB_API void sectab_pmt_sections_gather(sectab_t* p_sectab, sectab_psi_section_t* p_section);
/** Decodes a chain of PMT sections into p_pmt, appending their descriptors and streams in
 * order; a descriptor or stream that runs past its loop is left out. */
SECTAB_API void sectab_pmt_sections_decode(sectab_pmt_t* p_pmt, sectab_psi_section_t* p_section);
/** Generates the PMT as a chain of 1024-byte sections, each with the PCR_PID and its own
 * program_info_length, header bytes and CRC_32 written; a stream's descriptors that cannot all be
 * carried are cut, with a message at level 0. The caller owns the chain (release it with
 * sectab_DeletePSISections). Null when a section cannot be allocated. The handle serves only for
 * messages. */
SECTAB_API sectab_psi_section_t* sectab_pmt_sections_generate(sectab_t* p_sectab,
                                                              sectab_pmt_t* p_pmt);

SECTAB_END_DECLS

#endif
