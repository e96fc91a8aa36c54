/** @file
 * zederi9: the multilingual name descriptors of ETSI EN 300 468: multilingual network name
 * (tag 0x5B), multilingual bouquet name (0x5C), multilingual service name (0x5D) and
 * multilingual component (0x5E).
 */
#ifndef ZEDERI9_DESCRIPTORS_MULTILINGUAL_NAMES_H
#define ZEDERI9_DESCRIPTORS_MULTILINGUAL_NAMES_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One name in one language. The name's bytes (a DVB string) are i_name_length bytes of the
 * record's i_name_bytes from i_name_offset. */
typedef struct sectab_multilingual_name_s {
  uint8_t i_iso_639_language_code[3]; /**< ISO_639_language_code */
  uint8_t i_name_length;              /**< the name's length field */
  uint8_t i_name_offset;              /**< where the name starts in i_name_bytes */
} sectab_multilingual_name_t;

/** A network's name in several languages (in a NIT), in wire order. Allocated zero-filled. */
typedef struct sectab_multilingual_network_name_dr_s {
  uint8_t i_names_number;                 /**< entries in use, at most 63 */
  sectab_multilingual_name_t p_names[63]; /**< the entries in wire order */
  uint8_t i_name_bytes[255];              /**< the names' bytes, one after the other */
} sectab_multilingual_network_name_dr_t;

/** A bouquet's name in several languages (in a BAT); as the network name. */
typedef struct sectab_multilingual_bouquet_name_dr_s {
  uint8_t i_names_number;                 /**< entries in use, at most 63 */
  sectab_multilingual_name_t p_names[63]; /**< the entries in wire order */
  uint8_t i_name_bytes[255];              /**< the names' bytes, one after the other */
} sectab_multilingual_bouquet_name_dr_t;

/** A component's text in several languages (in an SDT or EIT): the component_tag of the
 * component descriptor it adds to, then the entries as the network name's. */
typedef struct sectab_multilingual_component_dr_s {
  uint8_t i_component_tag;                /**< component_tag */
  uint8_t i_names_number;                 /**< entries in use, at most 63 */
  sectab_multilingual_name_t p_names[63]; /**< the entries in wire order (text_description) */
  uint8_t i_name_bytes[254];              /**< the texts' bytes, one after the other */
} sectab_multilingual_component_dr_t;

/** One service's provider and service names in one language; their bytes are in the record's
 * i_name_bytes, at their offsets. */
typedef struct sectab_multilingual_service_names_s {
  uint8_t i_iso_639_language_code[3];     /**< ISO_639_language_code */
  uint8_t i_service_provider_name_length; /**< service_provider_name_length */
  uint8_t i_service_provider_name_offset; /**< where the provider name starts */
  uint8_t i_service_name_length;          /**< service_name_length */
  uint8_t i_service_name_offset;          /**< where the service name starts */
} sectab_multilingual_service_names_t;

/** A service's provider and service names in several languages (in an SDT). Allocated
 * zero-filled. */
typedef struct sectab_multilingual_service_name_dr_s {
  uint8_t i_names_number;                          /**< entries in use, at most 51 */
  sectab_multilingual_service_names_t p_names[51]; /**< the entries in wire order */
  uint8_t i_name_bytes[255];                       /**< the names' bytes, one after the other */
} sectab_multilingual_service_name_dr_t;

/** The decoded record of a descriptor with tag 0x5B, cached in p_descriptor and owned by it;
 * null for a null descriptor, another tag, entries that do not fill the payload exactly (a name
 * running past its end, or 1 to 3 bytes left over), or out of memory. */
SECTAB_API sectab_multilingual_network_name_dr_t* sectab_DecodeMultilingualNetworkNameDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: each
 * entry's language code, length and name bytes. Null when i_names_number exceeds 63, a name
 * runs past i_name_bytes, the descriptor would exceed 255 bytes, or out of memory. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenMultilingualNetworkNameDr(
    sectab_multilingual_network_name_dr_t* p_decoded, bool b_duplicate);

/** As sectab_DecodeMultilingualNetworkNameDr, for tag 0x5C. */
SECTAB_API sectab_multilingual_bouquet_name_dr_t* sectab_DecodeMultilingualBouquetNameDr(
    sectab_descriptor_t* p_descriptor);
/** As sectab_GenMultilingualNetworkNameDr, with tag 0x5C. */
SECTAB_API sectab_descriptor_t* sectab_GenMultilingualBouquetNameDr(
    sectab_multilingual_bouquet_name_dr_t* p_decoded, bool b_duplicate);

/** The decoded record of a descriptor with tag 0x5D, cached in p_descriptor and owned by it;
 * null for a null descriptor, another tag, entries that do not fill the payload exactly, or out
 * of memory. */
SECTAB_API sectab_multilingual_service_name_dr_t* sectab_DecodeMultilingualServiceNameDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table; null when
 * i_names_number exceeds 51, a name runs past i_name_bytes, the descriptor would exceed 255
 * bytes, or out of memory. When b_duplicate is true, a copy of the record is attached as the
 * descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenMultilingualServiceNameDr(
    sectab_multilingual_service_name_dr_t* p_decoded, bool b_duplicate);

/** The decoded record of a descriptor with tag 0x5E, cached in p_descriptor and owned by it;
 * null for a null descriptor, another tag, length 0, entries after the component_tag that do not
 * fill the payload exactly, or out of memory. */
SECTAB_API sectab_multilingual_component_dr_t* sectab_DecodeMultilingualComponentDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded (component_tag, then the entries as for 0x5B), owned by the
 * caller until it is added to a table; null as for 0x5B. When b_duplicate is true, a copy of the
 * record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenMultilingualComponentDr(
    sectab_multilingual_component_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
