/** @file
 * zederi9: the short smoothing buffer descriptor (tag 0x61, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_SHORT_SMOOTHING_BUFFER_H
#define ZEDERI9_DESCRIPTORS_SHORT_SMOOTHING_BUFFER_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The smoothing buffer of a service or an event (in an EIT): its size and leak rate as coded
 * values, and the DVB reserved bytes that may follow. Allocated zero-filled. */
typedef struct sectab_short_smoothing_buffer_dr_s {
  uint8_t i_sb_size;             /**< sb_size, 2 bits: 1 is 1536 bytes, the others reserved */
  uint8_t i_sb_leak_rate;        /**< sb_leak_rate, 6 bits: a coded rate (0.0009 to 108 Mbit/s) */
  uint8_t i_dvb_reserved_length; /**< bytes of i_dvb_reserved in use */
  uint8_t i_dvb_reserved[254];   /**< DVB_reserved: the bytes after the first */
} sectab_short_smoothing_buffer_dr_t;

/** The decoded record of a descriptor with tag 0x61, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, length 0, or out of memory. */
SECTAB_API sectab_short_smoothing_buffer_dr_t* sectab_DecodeShortSmoothingBufferDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the size
 * and leak rate in one byte (values not masked), then the reserved bytes. Null when
 * i_dvb_reserved_length exceeds 254, or out of memory. When b_duplicate is true, a copy of the
 * record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenShortSmoothingBufferDr(
    sectab_short_smoothing_buffer_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
