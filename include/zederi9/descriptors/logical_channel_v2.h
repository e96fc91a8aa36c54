/** @file
 * zederi9: the logical channel descriptor of version 2 (tag 0x87 under the private data
 * specifiers of EICTA/EACEM and of NorDig): channel lists, each with its name, country and
 * channel numbers.
 */
#ifndef ZEDERI9_DESCRIPTORS_LOGICAL_CHANNEL_V2_H
#define ZEDERI9_DESCRIPTORS_LOGICAL_CHANNEL_V2_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The channel number of one service in a channel list. */
typedef struct sectab_logical_channel_s {
  uint16_t i_service_id;             /**< service_id */
  bool b_visible_service_flag;       /**< visible_service_flag */
  uint16_t i_logical_channel_number; /**< logical_channel_number, 10 bits */
} sectab_logical_channel_t;

/** One channel list. Its name (a DVB string) is i_channel_list_name_length bytes of the record's
 * i_name_bytes from i_channel_list_name_offset; its channels are the next i_channels_number
 * entries of the record's p_channels, after those of the lists before it. */
typedef struct sectab_logical_channel_v2_list_s {
  uint8_t i_channel_list_id;          /**< channel_list_id */
  uint8_t i_channel_list_name_length; /**< channel_list_name_length */
  uint8_t i_channel_list_name_offset; /**< where the name starts in i_name_bytes */
  uint8_t i_country_code[3];          /**< country_code */
  uint8_t i_channels_number;          /**< the list's channels: its descriptor_length / 4 */
} sectab_logical_channel_v2_list_t;

/** The channel lists of a network (in a NIT), in wire order. Allocated zero-filled. */
typedef struct sectab_logical_channel_v2_dr_s {
  uint8_t i_lists_number;                       /**< lists in use, at most 42 */
  sectab_logical_channel_v2_list_t p_lists[42]; /**< the lists in wire order */
  uint8_t i_channels_number;                    /**< channels of all lists, at most 63 */
  sectab_logical_channel_t p_channels[63];      /**< the channels, list after list */
  uint8_t i_name_bytes[249];                    /**< the names' bytes, one after another */
} sectab_logical_channel_v2_dr_t;

/** The decoded record of a descriptor with tag 0x87, cached in p_descriptor and owned by it;
 * null for a null descriptor, another tag, lists that do not fill the payload exactly (a name
 * or a list's channels running past its end, a list cut short), a list's descriptor_length that
 * is not a multiple of 4, or out of memory. Length 0 gives no lists. The caller decodes it only
 * where the private_data_specifier in force is EICTA/EACEM or NorDig; the reserved bits are not
 * part of the record. */
SECTAB_API sectab_logical_channel_v2_dr_t* sectab_DecodeLogicalChannelV2Dr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: each
 * list's id, name, country code, descriptor_length and channels (reserved bits written as 1).
 * Null when i_lists_number exceeds 42, i_channels_number exceeds 63, the lists' channels do not
 * add up to i_channels_number, a name runs past i_name_bytes, the descriptor would exceed 255
 * bytes, or out of memory. When b_duplicate is true, a copy of the record is attached as the
 * descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenLogicalChannelV2Dr(
    sectab_logical_channel_v2_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
