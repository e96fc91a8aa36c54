/** @file
 * zederi9: the Application Information Table of ETSI TS 102 809 (table_id 0x74): the interactive
 * applications (HbbTV, MHP) bound to a service, with the descriptors common to all of them.
 * Gathered under the subtable demultiplexer, one decoder per (table_id, table_id_extension); the
 * extension carries test_application_flag (bit 15) and application_type (bits 14-0).
 *
 * The AIT travels on an elementary stream that the service's PMT announces with stream_type 0x05
 * and an application_signalling descriptor (0x6F). Its descriptors live in a tag space of their
 * own (application descriptor 0x00, application name 0x01, transport protocol 0x02, ...).
 */
#ifndef ZEDERI9_TABLES_AIT_H
#define ZEDERI9_TABLES_AIT_H

#include "../demux.h"
#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One application of the table. Owned by its table. */
typedef struct sectab_ait_application_s {
  uint32_t i_organisation_id;              /**< organisation_id */
  uint16_t i_application_id;               /**< application_id */
  uint8_t i_control_code;                  /**< application_control_code */
  sectab_descriptor_t* p_first_descriptor; /**< the application's descriptors in wire order */
  struct sectab_ait_application_s* p_next; /**< next application */
} sectab_ait_application_t;

/** An AIT. A table delivered to the callback belongs to the callee, one made with sectab_ait_new
 * to the caller; sectab_ait_delete releases either, with every application and descriptor. */
typedef struct sectab_ait_s {
  uint8_t i_table_id;   /**< table_id */
  uint16_t i_extension; /**< table_id_extension: test_application_flag and application_type */
  uint8_t i_version;    /**< version_number */
  bool b_current_next;  /**< current_next_indicator */
  sectab_descriptor_t* p_first_descriptor;       /**< common descriptors in wire order */
  sectab_ait_application_t* p_first_application; /**< applications in wire order */
} sectab_ait_t;

/** application_type, the low 15 bits of the extension (0x0010 HbbTV, 0x0001 DVB-J). */
static inline uint16_t sectab_ait_application_type(const sectab_ait_t* p_ait) {
  return (uint16_t)(p_ait->i_extension & 0x7FFFu);
}
/** test_application_flag, the top bit of the extension: the table is for test receivers. */
static inline bool sectab_ait_test_application(const sectab_ait_t* p_ait) {
  return (p_ait->i_extension & 0x8000u) != 0;
}

/** Receives each new complete AIT (a repetition of the version already delivered is not delivered
 * again), with the p_cb_data given at attach. The callee owns the table and releases it with
 * sectab_ait_delete. Runs inside sectab_packet_push; it may attach other subtable decoders and use
 * other handles, but must not detach this decoder or the demultiplexer. */
typedef void (*sectab_ait_callback)(void* p_cb_data, sectab_ait_t* p_new_ait);

/** The AIT decoder, owned by its demultiplexer entry from attach to detach; a program never needs
 * its fields. Begins with the base fields of SECTAB_DECODER_COMMON. */
typedef struct sectab_ait_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_ait_callback pf_ait_callback; /**< the table callback */
  void* p_cb_data;                     /**< handed back to the callback */
  sectab_ait_t current_ait;     /**< header of the last AIT delivered; its lists are not kept */
  sectab_ait_t* p_building_ait; /**< the AIT being gathered, or null */
} sectab_ait_decoder_t;

/** Attaches an AIT decoder under the demultiplexer of the handle (which must be attached) for
 * (i_table_id, i_extension): table_id 0x74, i_extension the test flag and application_type. False
 * when a decoder is already registered for the key (reported at level 0) or out of memory. May be
 * called from the new-subtable callback. */
SECTAB_API bool sectab_ait_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_ait_callback pf_callback, void* p_cb_data);
/** Detaches the decoder of (i_table_id, i_extension), releasing the table being gathered. A key
 * without a decoder is reported at level 0. Not to be called from the table callback. */
SECTAB_API void sectab_ait_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/** Fills a record that the caller allocated with the header values given, and empty lists. */
SECTAB_API void sectab_ait_init(sectab_ait_t* p_ait, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next);
/** A new record, initialised as by sectab_ait_init, owned by the caller; null when out of memory.
 */
SECTAB_API sectab_ait_t* sectab_ait_new(uint8_t i_table_id, uint16_t i_extension, uint8_t i_version,
                                        bool b_current_next);
/** Releases every list element with its descriptors and every descriptor; the header stays. */
SECTAB_API void sectab_ait_empty(sectab_ait_t* p_ait);
/** Releases everything the record holds and the record; null is accepted. */
SECTAB_API void sectab_ait_delete(sectab_ait_t* p_ait);
/** Appends a common descriptor (tag, length and a copy of the i_length bytes at p_data); returns
 * it, owned by the table, or null when out of memory. */
SECTAB_API sectab_descriptor_t* sectab_ait_descriptor_add(sectab_ait_t* p_ait, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data);
/** Appends an application without descriptors; returns it, owned by the table, or null when out
 * of memory. */
SECTAB_API sectab_ait_application_t* sectab_ait_application_add(sectab_ait_t* p_ait,
                                                                uint32_t i_organisation_id,
                                                                uint16_t i_application_id,
                                                                uint8_t i_control_code);
/** Appends a descriptor to the application; returns it, owned by the table, or null when out of
 * memory. */
SECTAB_API sectab_descriptor_t* sectab_ait_application_descriptor_add(
    sectab_ait_application_t* p_application, uint8_t i_tag, uint8_t i_length,
    const uint8_t* p_data);

/** The decoder's gather function, called by the demultiplexer with each section of its key; owns
 * the section. A program does not call it. */
SECTAB_API void sectab_ait_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
/** Decodes a chain of AIT sections into p_ait, appending their common descriptors and
 * applications in order. Every loop stops at the end of the section at the latest: a descriptor
 * that runs past its loop is left out, an application header cut by the end of the application
 * loop is not read. */
SECTAB_API void sectab_ait_sections_decode(sectab_ait_t* p_ait, sectab_psi_section_t* p_section);
/** Generates the AIT as a chain of 1024-byte sections with table_id 0x74: the common descriptors
 * first (further sections opened for them carry no application), then the applications, a new
 * section when the next one does not fit; descriptors of an application that cannot all be
 * carried are cut, with a message at level 0. The caller owns the chain (release it with
 * sectab_DeletePSISections). Null when a section cannot be allocated. The handle serves only for
 * messages. */
SECTAB_API sectab_psi_section_t* sectab_ait_sections_generate(sectab_t* p_sectab,
                                                              sectab_ait_t* p_ait);

SECTAB_END_DECLS

#endif
