/* zederi9: the Master Guide Table of ATSC A/65 (table_id 0xC7): the PSIP tables of a transport
 * stream with their PIDs, versions and sizes. Decoded only; attached through the demultiplexer
 * of the PSIP base PID (0x1FFB). */
#ifndef ZEDERI9_TABLES_ATSC_MGT_H
#define ZEDERI9_TABLES_ATSC_MGT_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

/* One entry of the table loop. */
typedef struct sectab_atsc_mgt_table_s {
  uint16_t i_table_type;                   /* table_type */
  uint16_t i_table_type_pid;               /* table_type_PID, 13 bits */
  uint8_t i_table_type_version;            /* table_type_version_number, 5 bits */
  uint32_t i_number_bytes;                 /* number_bytes */
  sectab_descriptor_t* p_first_descriptor; /* the entry's descriptors in wire order */
  struct sectab_atsc_mgt_table_s* p_next;  /* next entry */
} sectab_atsc_mgt_table_t;

typedef struct sectab_atsc_mgt_s {
  uint8_t i_table_id;                      /* table_id, 0xC7 */
  uint16_t i_extension;                    /* table_id_extension, 0 in A/65 */
  uint8_t i_version;                       /* version_number */
  bool b_current_next;                     /* current_next_indicator */
  uint8_t i_protocol_version;              /* protocol_version of the first section */
  sectab_atsc_mgt_table_t* p_first_table;  /* entries in wire order */
  sectab_descriptor_t* p_first_descriptor; /* the descriptors after the entries */
} sectab_atsc_mgt_t;

/* Receives a complete MGT, which the callee owns and releases with sectab_atsc_DeleteMGT. */
typedef void (*sectab_atsc_mgt_callback)(void* p_cb_data, sectab_atsc_mgt_t* p_new_mgt);

typedef struct sectab_atsc_mgt_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_atsc_mgt_callback pf_mgt_callback;
  void* p_cb_data;
  sectab_atsc_mgt_t current_mgt;      /* header of the last complete MGT; lists not kept */
  sectab_atsc_mgt_t* p_building_mgt;  /* the MGT being gathered, or null */
} sectab_atsc_mgt_decoder_t;

SECTAB_API bool sectab_atsc_AttachMGT(sectab_t* p_sectab, uint8_t i_table_id,
                                      uint16_t i_extension, sectab_atsc_mgt_callback pf_callback,
                                      void* p_cb_data);
SECTAB_API void sectab_atsc_DetachMGT(sectab_t* p_sectab, uint8_t i_table_id,
                                      uint16_t i_extension);

SECTAB_API void sectab_atsc_InitMGT(sectab_atsc_mgt_t* p_mgt, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_version,
                                    uint8_t i_protocol_version, bool b_current_next);
SECTAB_API sectab_atsc_mgt_t* sectab_atsc_NewMGT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_version, uint8_t i_protocol_version,
                                                 bool b_current_next);
SECTAB_API void sectab_atsc_EmptyMGT(sectab_atsc_mgt_t* p_mgt);
SECTAB_API void sectab_atsc_DeleteMGT(sectab_atsc_mgt_t* p_mgt);

SECTAB_END_DECLS

#endif
