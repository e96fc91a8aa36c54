/** @file
 * zederi9: the HD simulcast logical channel descriptor (tag 0x88 under the private data
 * specifier of EICTA/EACEM): the channel numbers that high-definition receivers give services
 * in place of those of the logical channel number descriptor.
 */
#ifndef ZEDERI9_DESCRIPTORS_HD_SIMULCAST_LOGICAL_CHANNEL_H
#define ZEDERI9_DESCRIPTORS_HD_SIMULCAST_LOGICAL_CHANNEL_H

#include "../descriptor.h"
#include "logical_channel_v2.h"

SECTAB_BEGIN_DECLS

/** The HD channel numbers of the services of a transport stream (in a NIT), in wire order.
 * Allocated zero-filled. */
typedef struct sectab_hd_simulcast_lcn_dr_s {
  uint8_t i_channels_number;               /**< entries in use, at most 63 */
  sectab_logical_channel_t p_channels[63]; /**< the entries in wire order */
} sectab_hd_simulcast_lcn_dr_t;

/** The decoded record of a descriptor with tag 0x88, cached in p_descriptor and owned by it;
 * null for a null descriptor, another tag, a length that is not a multiple of 4, or out of
 * memory. Length 0 gives no entries. The caller decodes it only where the
 * private_data_specifier in force is EICTA/EACEM; the reserved bits are not part of the record.
 */
SECTAB_API sectab_hd_simulcast_lcn_dr_t* sectab_DecodeHdSimulcastLcnDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: four
 * bytes per entry (reserved bits written as 1, the channel number kept to its 10 bits). Null
 * when i_channels_number exceeds 63, or out of memory. When b_duplicate is true, a copy of the
 * record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenHdSimulcastLcnDr(sectab_hd_simulcast_lcn_dr_t* p_decoded,
                                                           bool b_duplicate);

SECTAB_END_DECLS

#endif
