/** @file
 * zederi9: the DVB-J application descriptor (tag 0x03 of the AIT, ETSI TS 101 812).
 */
#ifndef ZEDERI9_DESCRIPTORS_DVB_J_APPLICATION_H
#define ZEDERI9_DESCRIPTORS_DVB_J_APPLICATION_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** One parameter passed to a DVB-J application: its bytes are i_length bytes of the record's
 * i_parameter_bytes from i_offset. */
typedef struct sectab_dvb_j_parameter_s {
  uint8_t i_length; /**< parameter_length */
  uint8_t i_offset; /**< where its bytes start in i_parameter_bytes */
} sectab_dvb_j_parameter_t;

/** The parameters of a DVB-J application, in wire order. Allocated zero-filled. A descriptor of
 * the AIT's own tag space: tag 0x03 means this only there. */
typedef struct sectab_dvb_j_application_dr_s {
  uint8_t i_parameters_number;                /**< parameters in use */
  sectab_dvb_j_parameter_t p_parameters[255]; /**< the parameters in wire order */
  uint8_t i_parameter_bytes[254];             /**< their bytes, one after the other */
} sectab_dvb_j_application_dr_t;

/** The decoded record of a descriptor with tag 0x03, cached in p_descriptor and owned by it; null
 * for a null descriptor, another tag, a parameter running past the end of the payload, a record
 * another codec of the tag (the audio stream descriptor, the SCTE 35 time descriptor) cached
 * there, or out of memory. Length 0, no parameter, is valid. */
SECTAB_API sectab_dvb_j_application_dr_t* sectab_DecodeDvbJApplicationDr(
    sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded, owned by the caller until it is added to a table: each
 * parameter's length and bytes. Null when a parameter runs past i_parameter_bytes, the
 * descriptor would exceed 255 bytes, or out of memory.
 * When b_duplicate is true, a copy of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenDvbJApplicationDr(
    sectab_dvb_j_application_dr_t* p_decoded, bool b_duplicate);

SECTAB_END_DECLS

#endif
