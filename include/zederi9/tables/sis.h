/* zederi9: the splice information section of SCTE 35 (table_id 0xFC). Its fixed fields and its
 * splice descriptors (raw) are decoded; the splice command itself is kept only as its type and
 * length. Attached through the demultiplexer under (0xFC, 0): the short form carries
 * table_id_extension 0. */
#ifndef ZEDERI9_TABLES_SIS_H
#define ZEDERI9_TABLES_SIS_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_sis_s {
  uint8_t i_table_id;                      /* table_id, 0xFC */
  uint16_t i_extension;                    /* table_id_extension; 0 in the short form */
  uint8_t i_version;                       /* version_number; 0 in the short form */
  uint8_t i_protocol_version;              /* protocol_version */
  bool b_current_next;                     /* current_next_indicator; true in the short form */
  bool b_encrypted_packet;                 /* encrypted_packet */
  uint8_t i_encryption_algorithm;          /* encryption_algorithm, 6 bits */
  uint64_t i_pts_adjustment;               /* pts_adjustment, 33 bits */
  uint8_t i_cw_index;                      /* cw_index */
  uint16_t i_splice_command_length;        /* splice_command_length, 12 bits */
  uint8_t i_splice_command_type;           /* splice_command_type */
  uint16_t i_descriptors_length;           /* descriptor_loop_length */
  sectab_descriptor_t* p_first_descriptor; /* splice descriptors in wire order, raw */
} sectab_sis_t;

/* Receives each splice information section, which the callee owns and releases with
 * sectab_sis_delete. */
typedef void (*sectab_sis_callback)(void* p_cb_data, sectab_sis_t* p_new_sis);

typedef struct sectab_sis_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_sis_callback pf_sis_callback;
  void* p_cb_data;
  sectab_sis_t current_sis;      /* header of the last section delivered; its list is not kept */
  sectab_sis_t* p_building_sis;  /* the record being decoded, or null */
  /* A copy of the last section delivered. Every short-form section has version 0, so a section
   * counts as already decoded only when it is byte for byte this one. */
  sectab_psi_section_t* p_delivered_section;
} sectab_sis_decoder_t;

/* i_extension is ignored: the decoder is registered under (i_table_id, 0). */
SECTAB_API bool sectab_sis_attach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension,
                                  sectab_sis_callback pf_callback, void* p_cb_data);
SECTAB_API void sectab_sis_detach(sectab_t* p_sectab, uint8_t i_table_id, uint16_t i_extension);

/* i_protocol_version must be 0; the record's protocol_version is 0 whatever it is. */
SECTAB_API void sectab_sis_init(sectab_sis_t* p_sis, uint8_t i_table_id, uint16_t i_extension,
                                uint8_t i_version, bool b_current_next,
                                uint8_t i_protocol_version);
SECTAB_API sectab_sis_t* sectab_sis_new(uint8_t i_table_id, uint16_t i_extension,
                                        uint8_t i_version, bool b_current_next,
                                        uint8_t i_protocol_version);
SECTAB_API void sectab_sis_empty(sectab_sis_t* p_sis);
SECTAB_API void sectab_sis_delete(sectab_sis_t* p_sis);
SECTAB_API sectab_descriptor_t* sectab_sis_descriptor_add(sectab_sis_t* p_sis, uint8_t i_tag,
                                                          uint8_t i_length,
                                                          const uint8_t* p_data);

SECTAB_API void sectab_sis_sections_gather(sectab_t* p_sectab, sectab_decoder_t* p_decoder,
                                           sectab_psi_section_t* p_section);
SECTAB_API void sectab_sis_sections_decode(sectab_t* p_sectab, sectab_sis_t* p_sis,
                                           sectab_psi_section_t* p_section);
/* One short-form section with a zero-filled command area; null when it cannot be allocated or
 * when the command and the descriptors do not fit whole in 1024 bytes. The caller owns it. */
SECTAB_API sectab_psi_section_t* sectab_sis_sections_generate(sectab_t* p_sectab,
                                                              sectab_sis_t* p_sis);

SECTAB_END_DECLS

#endif
