/** @file
 * zederi9: the application recording descriptor (tag 0x06 of the AIT, ETSI TS 102 809).
 */
#ifndef ZEDERI9_DESCRIPTORS_APPLICATION_RECORDING_H
#define ZEDERI9_DESCRIPTORS_APPLICATION_RECORDING_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One label of a recordable application: its bytes are i_length bytes of the record's
 * i_label_bytes from i_offset. */
typedef struct sectab_recording_label_s {
  uint8_t i_length;             /**< label_length */
  uint8_t i_offset;             /**< where its bytes start in i_label_bytes */
  uint8_t i_storage_properties; /**< storage_properties, 2 bits */
} sectab_recording_label_t;

/** Whether and how an application is recorded with the service, its labels, the components it
 * needs, its private bytes and the reserved bytes after them, each as carried. Allocated
 * zero-filled. A descriptor of the AIT's own tag space: tag 0x06 means this only there. */
typedef struct sectab_application_recording_dr_s {
  bool b_scheduled_recording_flag;        /**< scheduled_recording_flag */
  bool b_trick_mode_aware_flag;           /**< trick_mode_aware_flag */
  bool b_time_shift_flag;                 /**< time_shift_flag */
  bool b_dynamic_flag;                    /**< dynamic_flag */
  bool b_av_synced_flag;                  /**< av_synced_flag */
  bool b_initiating_replay_flag;          /**< initiating_replay_flag */
  uint8_t i_labels_number;                /**< labels in use, at most 125 */
  sectab_recording_label_t p_labels[125]; /**< the labels in wire order */
  uint8_t i_label_bytes[251];             /**< the labels' bytes, one after the other */
  uint8_t i_component_tags_number;        /**< component_tag_list_length */
  uint8_t i_component_tags[251];          /**< component_tag, in wire order */
  uint8_t i_private_length;               /**< private_length */
  uint8_t i_private[251];                 /**< private bytes */
  uint8_t i_reserved_length;              /**< reserved_future_use bytes to the end */
  uint8_t i_reserved[251];                /**< their bytes */
} sectab_application_recording_dr_t;

/** The decoded record of a descriptor with tag 0x06, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a label, the component tags or the private bytes running
 * past the end, or out of memory. A descriptor of one byte is refused: it is the length of the
 * MPEG data stream alignment descriptor, which shares the tag. */
SECTAB_API sectab_application_recording_dr_t* sectab_DecodeApplicationRecordingDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the flag
 * byte (two reserved bits written as 1), the labels (each storage byte's six reserved bits
 * written as 1), the component tags, the private and the reserved bytes. Null when a count or
 * length exceeds its array, a label runs past i_label_bytes, the descriptor would exceed 255
 * bytes, or out of memory. Values are not masked. When b_duplicate is true, a copy of the
 * record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenApplicationRecordingDr(
    sectab_application_recording_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
