/** @file
 * zederi9: the system clock descriptor (ISO/IEC 13818-1 2.6.20, tag 0x0B).
 */
#ifndef ZEDERI9_DESCRIPTORS_SYSTEM_CLOCK_H
#define ZEDERI9_DESCRIPTORS_SYSTEM_CLOCK_H

#include "../descriptor.h"

SECTAB_BEGIN_DECLS

/** The accuracy of the clock from which the program's PCR is derived. */
typedef struct sectab_system_clock_dr_s {
  bool b_external_clock_ref;         /**< external_clock_reference_indicator */
  uint8_t i_clock_accuracy_integer;  /**< clock_accuracy_integer, 6 bits */
  uint8_t i_clock_accuracy_exponent; /**< clock_accuracy_exponent, 3 bits */
} sectab_system_clock_dr_t;

/** The decoded record of a descriptor with tag 0x0B, cached in p_descriptor; null for a null
 * descriptor, another tag or a length the descriptor cannot have. Owned by the descriptor. */
SECTAB_API sectab_system_clock_dr_t* sectab_DecodeSystemClockDr(sectab_descriptor_t* p_descriptor);
/** A new descriptor from *p_decoded; null when out of memory. When b_duplicate is true, a copy
 * of the record is attached as the descriptor's decoded form. */
SECTAB_API sectab_descriptor_t* sectab_GenSystemClockDr(sectab_system_clock_dr_t* p_decoded,
                                                        bool b_duplicate);

SECTAB_END_DECLS

#endif
