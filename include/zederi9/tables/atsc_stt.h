/* zederi9: the System Time Table of ATSC A/65 (table_id 0xCD): GPS time, the GPS-UTC offset and
 * the daylight saving status, as transmitted. Decoded only; attached through the demultiplexer
 * of the PSIP base PID (0x1FFB) and keyed by table_id alone (extension 0). */
#ifndef ZEDERI9_TABLES_ATSC_STT_H
#define ZEDERI9_TABLES_ATSC_STT_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_atsc_stt_s {
  uint8_t i_table_id;                      /* table_id, 0xCD */
  uint16_t i_extension;                    /* table_id_extension, 0 in A/65 */
  uint8_t i_version;                       /* version_number */
  bool b_current_next;                     /* current_next_indicator */
  uint32_t i_system_time;                  /* system_time: GPS seconds since 1980-01-06 */
  uint8_t i_gps_utc_offset;                /* GPS_UTC_offset, seconds */
  uint16_t i_daylight_savings;             /* daylight_savings: DS_status in bit 15,
                                              DS_day_of_month in 12..8, DS_hour in 7..0 */
  sectab_descriptor_t* p_first_descriptor; /* descriptors in wire order */
} sectab_atsc_stt_t;

/* Receives each new STT, which the callee owns and releases with sectab_atsc_DeleteSTT. */
typedef void (*sectab_atsc_stt_callback)(void* p_cb_data, sectab_atsc_stt_t* p_new_stt);

typedef struct sectab_atsc_stt_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_atsc_stt_callback pf_stt_callback;
  void* p_cb_data;
  sectab_atsc_stt_t current_stt;      /* header of the last STT delivered; lists not kept */
  sectab_atsc_stt_t* p_building_stt;  /* the STT being gathered, or null */
  /* A copy of the last section delivered. The STT keeps its version while the time runs, so a
   * section counts as already decoded only when it is byte for byte this one. */
  sectab_psi_section_t* p_delivered_section;
} sectab_atsc_stt_decoder_t;

/* i_extension is ignored: the decoder is registered under (i_table_id, 0). */
SECTAB_API bool sectab_atsc_AttachSTT(sectab_t* p_sectab, uint8_t i_table_id,
                                      uint16_t i_extension, sectab_atsc_stt_callback pf_callback,
                                      void* p_cb_data);
SECTAB_API void sectab_atsc_DetachSTT(sectab_t* p_sectab, uint8_t i_table_id,
                                      uint16_t i_extension);

/* Leaves the three time fields as they are. */
SECTAB_API void sectab_atsc_InitSTT(sectab_atsc_stt_t* p_stt, uint8_t i_table_id,
                                    uint16_t i_extension, uint8_t i_version,
                                    bool b_current_next);
/* A zero-filled record (time fields 0) initialised by sectab_atsc_InitSTT. */
SECTAB_API sectab_atsc_stt_t* sectab_atsc_NewSTT(uint8_t i_table_id, uint16_t i_extension,
                                                 uint8_t i_version, bool b_current_next);
SECTAB_API void sectab_atsc_EmptySTT(sectab_atsc_stt_t* p_stt);
SECTAB_API void sectab_atsc_DeleteSTT(sectab_atsc_stt_t* p_stt);
SECTAB_API sectab_descriptor_t* sectab_atsc_STTAddDescriptor(sectab_atsc_stt_t* p_stt,
                                                             uint8_t i_tag, uint8_t i_length,
                                                             const uint8_t* p_data);

SECTAB_END_DECLS

#endif
