/** @file
 * zederi9: the T2-MI descriptor (tag 0x7F, extension 0x11, ETSI EN 300 468).
 */
#ifndef ZEDERI9_DESCRIPTORS_T2MI_H
#define ZEDERI9_DESCRIPTORS_T2MI_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** A stream of T2 modulator interface packets (in a PMT): which T2-MI stream it
 * is, how many the service carries, and whether their timestamps share one clock. Allocated
 * zero-filled. */
typedef struct sectab_t2mi_dr_s {
  uint8_t i_t2mi_stream_id;             /**< t2mi_stream_id, 3 bits */
  uint8_t i_num_t2mi_streams_minus_one; /**< num_t2mi_streams_minus_one, 3 bits */
  bool b_pcr_iscr_common_clock_flag;    /**< pcr_iscr_common_clock_flag */
  uint8_t i_reserved_length;            /**< bytes of i_reserved in use, at most 251 */
  uint8_t i_reserved[251];              /**< reserved_zero_future_use bytes that follow */
} sectab_t2mi_dr_t;

/** The decoded record of a descriptor with tag 0x7F and extension tag 0x11, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, fewer
 * than 3 bytes after the extension tag, or out of memory. */
SECTAB_API sectab_t2mi_dr_t* sectab_DecodeT2MiDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, then the three bytes of the fields (reserved bits written as 0,
 * values not masked) and the reserved bytes. Null when i_reserved_length exceeds 251, or out of
 * memory. When b_duplicate is true, a copy of the record is attached as the
 * descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenT2MiDr(sectab_t2mi_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
