/* zederi9: the subtable demultiplexer, which lets several table decoders share one PID.
 * Sections are routed by (table_id, table_id_extension). */
#ifndef ZEDERI9_DEMUX_H
#define ZEDERI9_DEMUX_H

#include "sectab.h"

SECTAB_BEGIN_DECLS

/* Called for a section that no subtable decoder claims; may attach one for the key. It must
 * not detach the demultiplexer. */
typedef void (*sectab_demux_new_cb)(sectab_t* p_sectab, uint8_t i_table_id,
                                    uint16_t i_extension, void* p_data);
/* Receives every section of one subtable, with that subtable's decoder; owns the section. */
typedef void (*sectab_demux_gather_cb)(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                       sectab_psi_section_t* p_section);
/* A table's detach function: finds its own entry, unlinks it and releases it. */
typedef void (*sectab_demux_detach_cb)(sectab_t* p_sectab, uint8_t i_table_id,
                                       uint16_t i_extension);

typedef struct sectab_demux_subdec_s {
  uint32_t i_id;                       /* table_id << 16 | table_id_extension */
  sectab_demux_gather_cb pf_gather;
  sectab_decoder_t* p_decoder;         /* owned by the entry */
  sectab_demux_detach_cb pf_detach;
  struct sectab_demux_subdec_s* p_next;
} sectab_demux_subdec_t;

typedef struct sectab_demux_s {
  SECTAB_DECODER_COMMON
  sectab_demux_subdec_t* p_first_subdec; /* newest entry first */
  sectab_demux_new_cb pf_new_subtable;
  void* p_new_subtable_data;
  /* Sections that the library released on this PID (ignored repeats, delivered tables,
   * unclaimed sections), kept to be reassembled into again instead of allocated anew: at most
   * a few, chained through p_next, owned by the demultiplexer and released by
   * sectab_DetachDemux. Null at creation; never needed by a caller. */
  sectab_psi_section_t* p_spare_sections;
} sectab_demux_t;

/* Attaches a demultiplexer (accepting sections up to 4096 bytes) to an empty handle. */
SECTAB_API bool sectab_AttachDemux(sectab_t* p_sectab, sectab_demux_new_cb pf_new_subtable,
                                   void* p_new_subtable_data);
/* Detaches every subtable decoder, newest first, then the demultiplexer. */
SECTAB_API void sectab_DetachDemux(sectab_t* p_sectab);
/* The demultiplexer's gather function: routes one section. */
SECTAB_API void sectab_Demux(sectab_t* p_sectab, sectab_psi_section_t* p_section);
/* The entry nearest the head with this key, or null. */
SECTAB_API sectab_demux_subdec_t* sectab_demuxGetSubDec(sectab_demux_t* p_demux,
                                                        uint8_t i_table_id,
                                                        uint16_t i_extension);
SECTAB_API sectab_demux_subdec_t* sectab_NewDemuxSubDecoder(uint8_t i_table_id,
                                                            uint16_t i_extension,
                                                            sectab_demux_detach_cb pf_detach,
                                                            sectab_demux_gather_cb pf_gather,
                                                            sectab_decoder_t* p_decoder);
/* Releases an entry that is out of the list, with its decoder. */
SECTAB_API void sectab_DeleteDemuxSubDecoder(sectab_demux_subdec_t* p_subdec);
/* Inserts the entry at the head of the list. */
SECTAB_API void sectab_AttachDemuxSubDecoder(sectab_demux_t* p_demux,
                                             sectab_demux_subdec_t* p_subdec);
/* Unlinks the entry; releases nothing. */
SECTAB_API void sectab_DetachDemuxSubDecoder(sectab_demux_t* p_demux,
                                             sectab_demux_subdec_t* p_subdec);

SECTAB_END_DECLS

#endif
