/** @file
 * zederi9: the MPEG-2 extension descriptor (tag 0x3F, ISO/IEC 13818-1), for the extension tags
 * that have no decoder of their own.
 */
#ifndef ZEDERI9_DESCRIPTORS_MPEG2_EXTENSION_H
#define ZEDERI9_DESCRIPTORS_MPEG2_EXTENSION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** An MPEG-2 extension descriptor as its container shows it: the extension tag and the bytes that
 * follow it, undecoded. The extension tags with a decoder of their own are decoded by it alone,
 * so that a descriptor never caches two kinds of record: HEVC timing and HRD 0x03
 * (hevc_timing_hrd.h), HEVC hierarchy extension 0x06, green extension 0x07 and MPEG-H 3D audio
 * 0x08 (mpegh_3d_audio.h). The DVB extension descriptor of tag 0x7F is extension.h. Allocated
 * zero-filled. */
typedef struct sectab_mpeg2_extension_dr_s {
  uint8_t i_extension_descriptor_tag; /**< extension_descriptor_tag */
  uint8_t i_extension_data_length;    /**< bytes of i_extension_data in use, at most 254 */
  uint8_t i_extension_data[254];      /**< what follows the extension tag */
} sectab_mpeg2_extension_dr_t;

/** The decoded record of a descriptor with tag 0x3F, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, length 0, an extension tag that has a decoder of its own,
 * or out of memory. */
SECTAB_API sectab_mpeg2_extension_dr_t* sectab_DecodeMpeg2ExtensionDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded (the extension tag, then the bytes), owned by the caller until
 * it is added to a table; null when i_extension_data_length exceeds 254, for an extension tag that
 * has a generator of its own, or out of memory. When b_duplicate is true, a copy of the record is
 * attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenMpeg2ExtensionDr(sectab_mpeg2_extension_dr_t* p_decoded,
                                                           bool b_duplicate);

SECTAB_END_DECLS

#endif
