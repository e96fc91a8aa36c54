/** @file
 * zederi9: the image icon descriptor (tag 0x7F, extension 0x00, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_IMAGE_ICON_H
#define ZEDERI9_DESCRIPTORS_IMAGE_ICON_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One part of an icon (a service or event logo): the first descriptor of an icon
 * (descriptor_number 0) carries its transport mode, position, type and its data or URL; the
 * following ones carry more data. Fields a part does not carry read 0. Allocated zero-filled. */
typedef struct sectab_image_icon_dr_s {
  uint8_t i_descriptor_number;       /**< descriptor_number, 4 bits */
  uint8_t i_last_descriptor_number;  /**< last_descriptor_number, 4 bits */
  uint8_t i_icon_id;                 /**< icon_id, 3 bits */
  uint8_t i_icon_transport_mode;     /**< icon_transport_mode, 2 bits: 0 data here, 1 URL */
  bool b_position_flag;              /**< position_flag: the position follows */
  uint8_t i_coordinate_system;       /**< coordinate_system, 3 bits */
  uint16_t i_icon_horizontal_origin; /**< icon_horizontal_origin, 12 bits */
  uint16_t i_icon_vertical_origin;   /**< icon_vertical_origin, 12 bits */
  uint8_t i_icon_type_length;        /**< bytes of i_icon_type in use, at most 250 */
  uint8_t i_icon_type[250];          /**< icon_type_char: a MIME type such as image/png */
  uint8_t i_icon_data_length;        /**< bytes of i_icon_data in use, at most 251 */
  uint8_t i_icon_data[251];          /**< icon_data_byte: in transport mode 0 or in a later part */
  uint8_t i_url_length;              /**< bytes of i_url in use, at most 249 */
  uint8_t i_url[249];                /**< url_char: in transport mode 1 */
} sectab_image_icon_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x00, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, a length
 * other than that of the fields the part announces, or out of memory. */
SECTAB_API sectab_image_icon_dr_t* sectab_DecodeImageIconDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then the fields the part carries, as descriptor_number and the
 * flags announce them (reserved bits written as 1, values not masked). Null when a length exceeds
 * its array, the descriptor would exceed 255 bytes, or out of memory. When b_duplicate is true, a
 * copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenImageIconDr(sectab_image_icon_dr_t* p_decoded,
                                                      bool b_duplicate);

SECTAB_END_DECLS

#endif
