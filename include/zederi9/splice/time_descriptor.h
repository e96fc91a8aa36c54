/** @file
 * zederi9: the time descriptor (splice descriptor tag 0x03, SCTE 35): the wall-clock time (TAI,
 * as PTP carries it) at which the section was sent, and the UTC offset. Decoded and generated as
 * avail_descriptor.h describes for every splice descriptor.
 */
#ifndef ZEDERI9_SPLICE_TIME_DESCRIPTOR_H
#define ZEDERI9_SPLICE_TIME_DESCRIPTOR_H

#include "../descriptor.h"
#include "avail_descriptor.h"

SECTAB_BEGIN_DECLS

/** A time descriptor. Allocated zero-filled. */
typedef struct sectab_splice_time_dr_s {
  uint64_t i_tai_seconds; /**< TAI_seconds, 48 bits */
  uint32_t i_tai_ns;      /**< TAI_ns: nanoseconds */
  uint16_t i_utc_offset;  /**< UTC_offset: seconds between TAI and UTC */
} sectab_splice_time_dr_t;

/** The decoded record of a splice descriptor with tag 0x03 and identifier "CUEI", cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or identifier, a payload
 * other than 16 bytes, or out of memory. */
SECTAB_API sectab_splice_time_dr_t* sectab_DecodeSpliceTimeDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor (tag 0x03), owned by the caller until it is added to an SIS record; null when
 * out of memory. The low 48 bits of i_tai_seconds are written. When b_duplicate is true, a copy of
 * the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenSpliceTimeDr(sectab_splice_time_dr_t* p_decoded,
                                                       bool b_duplicate);

SECTAB_END_DECLS

#endif
