/** @file
 * zederi9: the metadata pointer descriptor (tag 0x25, ISO/IEC 13818-1): where the metadata of a
 * programme is found.
 */
#ifndef ZEDERI9_DESCRIPTORS_METADATA_POINTER_H
#define ZEDERI9_DESCRIPTORS_METADATA_POINTER_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A metadata service that describes the programme, and where it is carried. A field the layout
 * does not carry for the flags and formats given reads 0. Allocated zero-filled. */
typedef struct sectab_metadata_pointer_dr_s {
  uint16_t i_metadata_application_format;            /**< metadata_application_format */
  uint32_t i_metadata_application_format_identifier; /**< ..._identifier: when the format is
                                                          0xFFFF */
  uint8_t i_metadata_format;                         /**< metadata_format */
  uint32_t i_metadata_format_identifier;             /**< metadata_format_identifier: when the
                                                          format is 0xFF */
  uint8_t i_metadata_service_id;                     /**< metadata_service_id */
  bool b_metadata_locator_record_flag;               /**< metadata_locator_record_flag */
  uint8_t i_mpeg_carriage_flags;                     /**< MPEG_carriage_flags, 2 bits */
  uint8_t i_metadata_locator_record_length;          /**< bytes of the locator record */
  uint8_t i_metadata_locator_record[249];            /**< metadata_locator_record_byte */
  uint16_t i_program_number;                         /**< program_number: carriage 0 to 2 */
  uint16_t i_transport_stream_location;              /**< transport_stream_location: carriage 1 */
  uint16_t i_transport_stream_id;                    /**< transport_stream_id: carriage 1 */
  uint8_t i_private_data_length;                     /**< bytes of i_private_data in use */
  uint8_t i_private_data[250];                       /**< private_data_byte */
} sectab_metadata_pointer_dr_t;

/** The decoded record of a descriptor with tag 0x25, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer bytes than the formats, the flags, the locator record
 * and the carriage fields take, or out of memory. */
SECTAB_API sectab_metadata_pointer_dr_t* sectab_DecodeMetadataPointerDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the fields
 * the formats and flags call for (reserved bits written as 1, the carriage flags kept to their two
 * bits), then the private data. Null when i_metadata_locator_record_length exceeds 249,
 * i_private_data_length exceeds 250, the descriptor would exceed 255 bytes, or out of memory.
 * When b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenMetadataPointerDr(sectab_metadata_pointer_dr_t* p_decoded,
                                                            bool b_duplicate);

SECTAB_END_DECLS

#endif
