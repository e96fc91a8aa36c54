/** @file
 * zederi9: the Time and Date Table (table_id 0x70) and the Time Offset Table (table_id 0x73) of
 * ETSI EN 300 468: the current UTC time, the TOT with a descriptor loop. Short-form sections;
 * one decoder per table_id under the subtable demultiplexer, registered with extension 0.
 *
 * Both travel on PID 0x14. Times are kept as transmitted: a 16-bit Modified Julian Date and six
 * BCD digits (ETSI EN 300 468 annex C).
 */
#ifndef ZEDERI9_TABLES_TOT_H
#define ZEDERI9_TABLES_TOT_H

#include "../demux.h"
#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A TDT or a TOT: the UTC time and, for a TOT, its descriptors. A table delivered to the callback
 * belongs to the callee, one made with sectab_tot_new to the caller; sectab_tot_delete releases
 * either. */
typedef struct sectab_tot_s {
  uint8_t i_table_id;                      /**< 0x70 (TDT) or 0x73 (TOT) when decoded */
  uint16_t i_extension;                    /**< 0 when decoded */
  uint8_t i_version;                       /**< 0 when decoded */
  bool b_current_next;                     /**< true when decoded */
  uint64_t i_utc_time;                     /**< UTC_time as transmitted: 16-bit MJD, 6 BCD
                                                digits */
  sectab_descriptor_t* p_first_descriptor; /**< the TOT's descriptors in wire order; null for a
                                                TDT */
} sectab_tot_t;

/** Receives every TDT or TOT that arrives, repetitions included, with the p_cb_data given at
 * attach. The callee owns the table and releases it with sectab_tot_delete. Runs inside
 * sectab_packet_push; it may attach other subtable decoders and use other handles, but must not
 * detach this decoder or the demultiplexer. */
typedef void (*sectab_tot_callback)(void* p_cb_data, sectab_tot_t* p_new_tot);

/** The TDT/TOT decoder, owned by its demultiplexer entry from attach to detach; a program never
 * needs its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_tot_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_tot_callback pf_tot_callback; /**< the table callback */
  void* p_cb_data;                     /**< handed back to the callback */
  sectab_tot_t* p_building_tot;        /**< the table being decoded, or null */
} sectab_tot_decoder_t;

/** Attaches a TDT/TOT decoder under the demultiplexer of the handle (which must be attached) for
 * table_id i_table_id, 0x70 (TDT) or 0x73 (TOT); i_extension is ignored: the decoder is registered
 * under (i_table_id, 0). Attach it twice to receive both. False when a decoder is already
 * registered there (reported at level 0) or out of memory. May be called from the new-subtable
 * callback. */
SECTAB_API bool sectab_tot_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_tot_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of (i_table_id, 0); i_extension is ignored. A key without a decoder is
 * reported at level 0. Not to be called from the table callback. */
SECTAB_API void sectab_tot_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated with the values given, as given, and an empty
 * descriptor list. */
SECTAB_API void sectab_tot_init(sectab_tot_t* p_tot, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next, uint64_t i_utc_time);
/** A new record, initialised as by sectab_tot_init, owned by the caller; null when out of memory.
 */
SECTAB_API sectab_tot_t* sectab_tot_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next, uint64_t i_utc_time);
/** Releases the descriptors; the other fields stay. */
SECTAB_API void sectab_tot_empty(sectab_tot_t* p_tot);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_tot_delete(sectab_tot_t* p_tot);
/** Appends a descriptor (tag, length and a copy of the i_length bytes at p_data), for instance a
 * local time offset descriptor (tag 0x58); returns it, owned by the table, or null when out of
 * memory. */
SECTAB_API sectab_descriptor_t* sectab_tot_descriptor_add(sectab_tot_t* p_tot, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data);

/** The decoder's gather function, called by the demultiplexer with each section of its key; owns
 * the section. A program does not call it. */
SECTAB_API void sectab_tot_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
/** Decodes the first section of the chain into p_tot: the UTC time and, for a TOT, its descriptors.
 * The handle serves only for messages. */
SECTAB_API void sectab_tot_sections_decode(sectab_t* p_sectab, sectab_tot_t* p_tot,
                                           sectab_psi_section_t* p_section);
/** Generates one section from i_utc_time and the descriptors: a TOT (with its CRC_32) when
 * i_table_id is 0x73 (with descriptors_loop_length 0 when there are none) or the record has
 * descriptors, a TDT otherwise. The caller owns it (release it with
 * sectab_DeletePSISections). Null when it cannot be allocated. The handle serves only for
 * messages. */
SECTAB_API sectab_psi_section_t* sectab_tot_sections_generate(sectab_t* p_sectab,
                                                              sectab_tot_t* p_tot);

SECTAB_END_DECLS

#endif
