/** @file
 * zederi9: the Conditional Access Table of ISO/IEC 13818-1 (table_id 0x01), a list of
 * descriptors, attached directly to the handle of PID 1.
 *
 * Its descriptors are mostly CA descriptors (tag 0x09, sectab_DecodeCADr) naming the PIDs of
 * the EMM streams of each conditional access system.
 */
#ifndef ZEDERI9_TABLES_CAT_H
#define ZEDERI9_TABLES_CAT_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

/** A CAT: its version and its descriptors. A table delivered to the callback belongs to the
 * callee, one made with sectab_cat_new to the caller; sectab_cat_delete releases either. */
typedef struct sectab_cat_s {
  uint8_t i_version;                       /**< version_number */
  bool b_current_next;                     /**< current_next_indicator */
  sectab_descriptor_t* p_first_descriptor; /**< descriptors of all sections in wire order */
} sectab_cat_t;

/** Receives each new complete CAT (a repetition of the version already delivered is not
 * delivered again), with the p_cb_data given at attach. The callee owns the table and releases
 * it with sectab_cat_delete. Runs inside sectab_packet_push; it may use other handles, but must
 * not detach this decoder or delete its handle. */
typedef void (*sectab_cat_callback)(void* p_cb_data, sectab_cat_t* p_new_cat);

/** The CAT decoder, owned by the handle from attach to detach; a program never needs its
 * fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_cat_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_cat_callback pf_cat_callback; /**< the table callback */
  void* p_cb_data;                     /**< handed back to the callback */
  sectab_cat_t current_cat;            /**< header of the last complete CAT; its list is not kept */
  sectab_cat_t* p_building_cat;        /**< the CAT being gathered, or null */
} sectab_cat_decoder_t;

/** Attaches a CAT decoder to an empty handle (sections up to 1024 bytes). False when out of
 * memory; the handle stays empty. */
SECTAB_API bool sectab_cat_attach(sectab_t* p_sectab, sectab_cat_callback pf_callback,
                                  void* p_cb_data);
/** Detaches the decoder, releasing the CAT being gathered; the handle is empty afterwards. Not
 * to be called from inside the callback. */
SECTAB_API void sectab_cat_detach(sectab_t* p_sectab);

/** Fills a record that the caller allocated: the header fields, and an empty list. */
SECTAB_API void sectab_cat_init(sectab_cat_t* p_cat, uint8_t i_version, bool b_current_next);
/** A new record, initialised as by sectab_cat_init, owned by the caller; null when out of
 * memory. */
SECTAB_API sectab_cat_t* sectab_cat_new(uint8_t i_version, bool b_current_next);
/** Releases the descriptors; the header stays. */
SECTAB_API void sectab_cat_empty(sectab_cat_t* p_cat);
/** Releases the descriptors and the record; null is accepted. */
SECTAB_API void sectab_cat_delete(sectab_cat_t* p_cat);
/** Appends a descriptor (tag, length and a copy of the i_length bytes at p_data); returns it,
 * owned by the table, or null when out of memory. */
SECTAB_API sectab_descriptor_t* sectab_cat_descriptor_add(sectab_cat_t* p_cat, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data);

/** The decoder's gather function, called by the reassembler with each complete section; owns
 * the section. A program does not call it. */
SECTAB_API void sectab_cat_sections_gather(sectab_t* p_sectab, sectab_psi_section_t* p_section);
/** Decodes a chain of CAT sections into p_cat, appending their descriptors in order; a
 * descriptor that runs past the payload is left out and ends its section. */
SECTAB_API void sectab_cat_sections_decode(sectab_cat_t* p_cat, sectab_psi_section_t* p_section);
/** Generates the CAT as a chain of 1024-byte sections (a new one when the next descriptor does
 * not fit; none is split), header bytes and CRC_32 written. The caller owns the chain (release
 * it with sectab_DeletePSISections). Null when a section cannot be allocated. The handle serves
 * only for messages. */
SECTAB_API sectab_psi_section_t* sectab_cat_sections_generate(sectab_t* p_sectab,
                                                              sectab_cat_t* p_cat);

SECTAB_END_DECLS

#endif
