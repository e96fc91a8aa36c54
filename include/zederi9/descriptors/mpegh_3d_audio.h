/** @file
 * zederi9: the MPEG-H 3D audio descriptor (tag 0x3F, extension 0x08, ISO/IEC 13818-1).
 */
#ifndef ZEDERI9_DESCRIPTORS_MPEGH_3D_AUDIO_H
#define ZEDERI9_DESCRIPTORS_MPEGH_3D_AUDIO_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The profile, level and channel layout of an MPEG-H 3D audio stream (ISO/IEC 23008-3), the
 * profile sets it is compatible with, and the reserved bytes after them. Allocated
 * zero-filled. */
typedef struct sectab_mpegh_3d_audio_dr_s {
  uint8_t i_mpegh_3da_profile_level_indication; /**< mpegh3daProfileLevelIndication */
  bool b_interactivity_enabled;                 /**< interactivityEnabled */
  bool b_compatible_profile_sets_present;       /**< compatibleProfileSetsPresent: announces
                                                     the sets */
  uint8_t i_reference_channel_layout;           /**< referenceChannelLayout, 6 bits */
  uint8_t i_num_compatible_sets;                /**< numCompatibleSets, at most 250 */
  uint8_t p_compatible_set_indication[250];     /**< CompatibleSetIndication */
  uint8_t i_reserved_length;                    /**< bytes of i_reserved in use, at most 251 */
  uint8_t i_reserved[251];                      /**< the reserved bytes to the end */
} sectab_mpegh_3d_audio_dr_t;

/** The decoded record of a descriptor with tag 0x3F and extension tag 0x08, cached in
 * p_descriptor and owned by it; null for a null descriptor, another tag or extension tag, fewer
 * than 3 bytes after the extension tag or fewer than the compatible sets announced, or out of
 * memory. The reserved bits are not part of the record. */
SECTAB_API sectab_mpegh_3d_audio_dr_t* sectab_DecodeMpegh3dAudioDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the
 * extension tag, three bytes (reserved bits written as 1, the layout kept to its 6 bits), the
 * compatible sets when announced, then the reserved bytes. Null when i_num_compatible_sets exceeds
 * 250, i_reserved_length exceeds 251, the descriptor would exceed 255 bytes, or out of memory.
 * When b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenMpegh3dAudioDr(sectab_mpegh_3d_audio_dr_t* p_decoded,
                                                         bool b_duplicate);

SECTAB_END_DECLS

#endif
