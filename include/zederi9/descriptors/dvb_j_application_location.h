/** @file
 * zederi9: the DVB-J application location descriptor (tag 0x04 of the AIT, ETSI TS 101 812).
 */
#ifndef ZEDERI9_DESCRIPTORS_DVB_J_APPLICATION_LOCATION_H
#define ZEDERI9_DESCRIPTORS_DVB_J_APPLICATION_LOCATION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** Where a DVB-J application's classes are: the base directory, the classpath extension and the
 * initial class, each as its bytes. Allocated zero-filled. A descriptor of the AIT's own tag
 * space: tag 0x04 means this only there. */
typedef struct sectab_dvb_j_application_location_dr_s {
  uint8_t i_base_directory_length;      /**< base_directory_length */
  uint8_t i_base_directory[253];        /**< base_directory_bytes */
  uint8_t i_classpath_extension_length; /**< classpath_extension_length */
  uint8_t i_classpath_extension[253];   /**< classpath_extension_bytes */
  uint8_t i_initial_class_length;       /**< bytes of i_initial_class in use */
  uint8_t i_initial_class[253];         /**< initial_class_bytes, to the end of the payload */
} sectab_dvb_j_application_location_dr_t;

/** The decoded record of a descriptor with tag 0x04, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a payload shorter than its two length bytes, a base
 * directory or classpath extension running past the end, a record another codec of the tag (the
 * hierarchy descriptor, the SCTE 35 audio descriptor) cached there, or out of memory. */
SECTAB_API sectab_dvb_j_application_location_dr_t* sectab_DecodeDvbJApplicationLocationDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: the base
 * directory's length and bytes, the classpath extension's, then the initial class. Null when a
 * length exceeds its array (253), the descriptor would exceed 255 bytes, or out of memory. When
 * b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenDvbJApplicationLocationDr(
    sectab_dvb_j_application_location_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
