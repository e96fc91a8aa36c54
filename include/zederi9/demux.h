/** @file
 * zederi9: the subtable demultiplexer, which lets several table decoders share one PID.
 * Sections are routed by (table_id, table_id_extension).
 *
 * Attach it to the handle of a PID that carries service information (sectab_AttachDemux), then
 * attach one table decoder per (table_id, table_id_extension) wanted, for instance
 * sectab_sdt_attach(h, 0x42, transport_stream_id, ...), before the stream or from the
 * new-subtable callback when an unclaimed section arrives. sectab_DetachDemux detaches whatever
 * is left. The entry functions below (sectab_NewDemuxSubDecoder ...) are what table attach and
 * detach functions are made of; a program does not need them.
 */
#ifndef ZEDERI9_DEMUX_H
#define ZEDERI9_DEMUX_H

#include "sectab.h"

SECTAB_BEGIN_DECLS

/** The new-subtable callback: called from inside sectab_packet_push for each section that no
 * subtable decoder claims, with its table_id and table_id_extension (0 for a short-form section)
 * and the pointer given to sectab_AttachDemux. It may attach table decoders on this handle, for
 * this key (the section then goes to the new decoder at once) or for others, and may use other
 * handles freely; it must not detach the demultiplexer or delete the handle. When it attaches
 * nothing for the key, the section is released and the callback is called again for the next
 * section with that key. */
typedef void (*sectab_demux_new_cb)(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                    void* p_data);
/** The gather function of a table under the demultiplexer: receives every section of one
 * subtable, with that subtable's decoder, and owns the section. */
typedef void (*sectab_demux_gather_cb)(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                       sectab_psi_section_t* p_section);
/** A table's detach function under the demultiplexer (sectab_sdt_detach, ...): finds its own
 * entry, unlinks it and releases it with its decoder. */
typedef void (*sectab_demux_detach_cb)(sectab_t* p_sectab, uint8_t i_table_id,
                                       uint16_t i_extension);

/** One entry of the demultiplexer: a subtable key and the table decoder that receives its
 * sections. Owned by the demultiplexer's list. */
typedef struct sectab_demux_subdec_s {
  uint32_t i_id;                        /**< table_id << 16 | table_id_extension */
  sectab_demux_gather_cb pf_gather;     /**< the table's gather function */
  sectab_decoder_t* p_decoder;          /**< the table decoder; owned by the entry */
  sectab_demux_detach_cb pf_detach;     /**< the table's detach function, called by
                                             sectab_DetachDemux */
  struct sectab_demux_subdec_s* p_next; /**< next entry, older */
} sectab_demux_subdec_t;

/** The demultiplexer: a decoder (it begins with the base fields of SECTAB_DECODER_COMMON)
 * that gathers nothing itself and routes each section to the entry for its key. Owned by the
 * handle from sectab_AttachDemux to sectab_DetachDemux. Its b_discontinuity is set by the
 * reassembler and consumed by the first subtable decoder that receives a section after it. */
typedef struct sectab_demux_s {
  SECTAB_DECODER_COMMON
  sectab_demux_subdec_t* p_first_subdec; /**< the entries, newest first; null when none */
  sectab_demux_new_cb pf_new_subtable;   /**< the new-subtable callback, or null */
  void* p_new_subtable_data;             /**< handed back to pf_new_subtable unchanged */
  /** Sections that the library released on this PID (ignored repeats, delivered tables,
   * unclaimed sections), kept to be reassembled into again instead of allocated anew: at most
   * a few, chained through p_next, owned by the demultiplexer and released by
   * sectab_DetachDemux. Null at creation; never needed by a caller. */
  sectab_psi_section_t* p_spare_sections;
} sectab_demux_t;

/** Attaches a demultiplexer (accepting sections up to 4096 bytes) to an empty handle, with the
 * new-subtable callback pf_new_subtable (may be null: unclaimed sections are then released) and
 * its data. False when out of memory; the handle stays empty. */
SECTAB_API bool sectab_AttachDemux(sectab_t* p_sectab, sectab_demux_new_cb pf_new_subtable,
                                   void* p_new_subtable_data);
/** Detaches every subtable decoder still attached, newest first (through each table's detach
 * function, which releases its table under construction), then the demultiplexer: the handle is
 * empty afterwards. Not to be called from inside a callback of this handle. */
SECTAB_API void sectab_DetachDemux(sectab_t* p_sectab);
/** The demultiplexer's gather function, called by the reassembler: routes one section to the
 * entry for its key, after asking the new-subtable callback when there is none, or releases
 * it. Owns the section. */
SECTAB_API void sectab_Demux(sectab_t* p_sectab, sectab_psi_section_t* p_section);
/** The entry nearest the head (the newest) with this key, or null. p_demux must not be null.
 * A program may use it to ask whether a subtable decoder is attached:
 * sectab_demuxGetSubDec((sectab_demux_t*)h->p_decoder, table_id, extension) != NULL. */
SECTAB_API sectab_demux_subdec_t* sectab_demuxGetSubDec(sectab_demux_t* p_demux, uint8_t i_table_id,
                                                        uint16_t i_extension);
/** A new entry, not yet in a list, for the key (i_table_id, i_extension) with the table's
 * detach and gather functions (neither may be null) and its decoder, which the entry then owns.
 * Null when out of memory. */
SECTAB_API sectab_demux_subdec_t* sectab_NewDemuxSubDecoder(uint8_t i_table_id,
                                                            uint16_t i_extension,
                                                            sectab_demux_detach_cb pf_detach,
                                                            sectab_demux_gather_cb pf_gather,
                                                            sectab_decoder_t* p_decoder);
/** Releases an entry that is out of the list, with its decoder (sectab_decoder_delete). */
SECTAB_API void sectab_DeleteDemuxSubDecoder(sectab_demux_subdec_t* p_subdec);
/** Inserts the entry at the head of the list; the key is not checked for a duplicate. A null
 * demultiplexer or entry is reported and ends the process. */
SECTAB_API void sectab_AttachDemuxSubDecoder(sectab_demux_t* p_demux,
                                             sectab_demux_subdec_t* p_subdec);
/** Unlinks the entry; releases nothing. An entry that is not in the list is left alone. A null
 * demultiplexer or entry is reported and ends the process. */
SECTAB_API void sectab_DetachDemuxSubDecoder(sectab_demux_t* p_demux,
                                             sectab_demux_subdec_t* p_subdec);

SECTAB_END_DECLS

#endif
