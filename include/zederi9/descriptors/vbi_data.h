/** @file
 * zederi9: the VBI data descriptor (tag 0x45, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_VBI_DATA_H
#define ZEDERI9_DESCRIPTORS_VBI_DATA_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_vbi_data_line_s {
  bool b_field_parity;
  uint8_t i_line_offset; /**< 5 bits */
} sectab_vbi_data_line_t;

typedef struct sectab_vbi_data_service_s {
  uint8_t i_data_service_id;
  uint8_t i_lines;                     /**< data_service_descriptor_length */
  sectab_vbi_data_line_t p_lines[255]; /**< set for data_service_id 1 to 7 only */
} sectab_vbi_data_service_t;

typedef struct sectab_vbi_data_dr_s {
  uint8_t i_services_number; /**< at most 85 */
  sectab_vbi_data_service_t p_services[85];
} sectab_vbi_data_dr_t;

SECTAB_API sectab_vbi_data_dr_t* sectab_DecodeVBIDataDr(sectab_descriptor_t* p_descriptor);
/** Carries the services in order while they fit in one descriptor. */
SECTAB_API sectab_descriptor_t* sectab_GenVBIDataDr(sectab_vbi_data_dr_t* p_decoded,
                                                    bool b_duplicate);

SECTAB_END_DECLS

#endif
