/** @file
 * zederi9: the extended channel name descriptor (tag 0xA0, ATSC A/65).
 */
#ifndef ZEDERI9_DESCRIPTORS_EXTENDED_CHANNEL_NAME_H
#define ZEDERI9_DESCRIPTORS_EXTENDED_CHANNEL_NAME_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The long channel name, a multiple_string_structure kept as raw bytes. */
typedef struct sectab_extended_channel_name_dr_s {
  uint8_t i_long_channel_name_length; /**< bytes of i_long_channel_name: the descriptor length */
  uint8_t i_long_channel_name[256];   /**< long_channel_name_text as transmitted */
} sectab_extended_channel_name_dr_t;

/** A decoder despite its name: the decoded record of a descriptor with tag 0xA0, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag, length 0, or out of
 * memory. There is no generator. */
SECTAB_API sectab_extended_channel_name_dr_t* sectab_ExtendedChannelNameDr(
    sectab_descriptor_t* p_descriptor);

SECTAB_END_DECLS

#endif
