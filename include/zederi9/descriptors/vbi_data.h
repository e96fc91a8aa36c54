/** @file
 * zederi9: the VBI data descriptor (tag 0x45, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_VBI_DATA_H
#define ZEDERI9_DESCRIPTORS_VBI_DATA_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One line of the vertical blanking interval. */
typedef struct sectab_vbi_data_line_s {
  bool b_field_parity;   /**< field_parity: 1 the first (odd) field of a frame */
  uint8_t i_line_offset; /**< line_offset, 5 bits */
} sectab_vbi_data_line_t;

/** One VBI data service and the lines it uses. */
typedef struct sectab_vbi_data_service_s {
  uint8_t i_data_service_id;           /**< data_service_id: 1 EBU teletext, 2 inverted
                                            teletext, 4 VPS, 5 WSS, 6 closed caption, 7
                                            monochrome 4:2:2 samples */
  uint8_t i_lines;                     /**< data_service_descriptor_length */
  sectab_vbi_data_line_t p_lines[255]; /**< set for data_service_id 1 to 7 only */
} sectab_vbi_data_service_t;

/** The VBI data services of a stream (in a PMT). */
typedef struct sectab_vbi_data_dr_s {
  uint8_t i_services_number;                /**< entries of p_services in use, at most 85 */
  sectab_vbi_data_service_t p_services[85]; /**< the services in wire order */
} sectab_vbi_data_dr_t;

/** The decoded record of a descriptor with tag 0x45, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer than 3 bytes, a service whose bytes run past the end,
 * or out of memory. At most 85 services are taken. */
SECTAB_API sectab_vbi_data_dr_t* sectab_DecodeVBIDataDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * out of memory. i_services_number above 85 is first clamped to 85 in the caller's record; whole
 * services are carried in order while they fit in one descriptor. The bytes of services with ids
 * other than 1 to 7 are written as 0xFF. When b_duplicate is true, a copy of the record is
 * attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenVBIDataDr(sectab_vbi_data_dr_t* p_decoded,
                                                    bool b_duplicate);

SECTAB_END_DECLS

#endif
