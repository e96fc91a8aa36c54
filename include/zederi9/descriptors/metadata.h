/** @file
 * zederi9: the metadata descriptor (tag 0x26, ISO/IEC 13818-1): a metadata stream and how its
 * decoder is configured.
 */
#ifndef ZEDERI9_DESCRIPTORS_METADATA_H
#define ZEDERI9_DESCRIPTORS_METADATA_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The metadata service carried in a stream, and where its decoder configuration is. A field the
 * layout does not carry for the flags and formats given reads 0. Allocated zero-filled. */
typedef struct sectab_metadata_dr_s {
  uint16_t i_metadata_application_format;            /**< metadata_application_format */
  uint32_t i_metadata_application_format_identifier; /**< ..._identifier: when the format is
                                                          0xFFFF */
  uint8_t i_metadata_format;                         /**< metadata_format */
  uint32_t i_metadata_format_identifier;             /**< metadata_format_identifier: when the
                                                          format is 0xFF */
  uint8_t i_metadata_service_id;                     /**< metadata_service_id */
  uint8_t i_decoder_config_flags;                    /**< decoder_config_flags, 3 bits */
  bool b_dsm_cc_flag;                                /**< DSM-CC_flag */
  uint8_t i_service_identification_length;           /**< service_identification_length:
                                                          when b_dsm_cc_flag */
  uint8_t i_service_identification_record[249];      /**< service_identification_record_byte */
  uint8_t i_decoder_config_length;                   /**< the length byte of decoder_config_flags
                                                          1 (decoder_config_length), 3
                                                          (dec_config_identification_record_length),
                                                          5 and 6 (reserved_data_length) */
  uint8_t i_decoder_config[249];                     /**< the bytes it counts */
  uint8_t i_decoder_config_metadata_service_id;      /**< decoder_config_metadata_service_id:
                                                          decoder_config_flags 4 */
  uint8_t i_private_data_length;                     /**< bytes of i_private_data in use */
  uint8_t i_private_data[250];                       /**< private_data_byte */
} sectab_metadata_dr_t;

/** The decoded record of a descriptor with tag 0x26, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, fewer bytes than the formats, the flags and the records
 * they announce take, or out of memory. */
SECTAB_API sectab_metadata_dr_t* sectab_DecodeMetadataDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the fields
 * the formats and flags call for (reserved bits written as 1, decoder_config_flags kept to its
 * three bits), then the private data. Null when a length exceeds its array, the descriptor would
 * exceed 255 bytes, or out of memory. When b_duplicate is true, a copy of the record is attached
 * as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenMetadataDr(sectab_metadata_dr_t* p_decoded,
                                                     bool b_duplicate);

SECTAB_END_DECLS

#endif
