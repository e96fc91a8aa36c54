/* zederi9: the Conditional Access Table of ISO/IEC 13818-1 (table_id 0x01), a list of
 * descriptors, attached directly to the handle of PID 1. */
#ifndef ZEDERI9_TABLES_CAT_H
#define ZEDERI9_TABLES_CAT_H

#include "../descriptor.h"
#include "../sectab.h"

SECTAB_BEGIN_DECLS

typedef struct sectab_cat_s {
  uint8_t i_version;                       /* version_number */
  bool b_current_next;                     /* current_next_indicator */
  sectab_descriptor_t* p_first_descriptor; /* descriptors of all sections in wire order */
} sectab_cat_t;

/* Receives a complete CAT, which the callee owns and releases with sectab_cat_delete. */
typedef void (*sectab_cat_callback)(void* p_cb_data, sectab_cat_t* p_new_cat);

typedef struct sectab_cat_decoder_s {
  SECTAB_DECODER_COMMON
  sectab_cat_callback pf_cat_callback;
  void* p_cb_data;
  sectab_cat_t current_cat;      /* header of the last complete CAT; its list is not kept */
  sectab_cat_t* p_building_cat;  /* the CAT being gathered, or null */
} sectab_cat_decoder_t;

SECTAB_API bool sectab_cat_attach(sectab_t* p_sectab, sectab_cat_callback pf_callback,
                                  void* p_cb_data);
SECTAB_API void sectab_cat_detach(sectab_t* p_sectab);

SECTAB_API void sectab_cat_init(sectab_cat_t* p_cat, uint8_t i_version, bool b_current_next);
SECTAB_API sectab_cat_t* sectab_cat_new(uint8_t i_version, bool b_current_next);
SECTAB_API void sectab_cat_empty(sectab_cat_t* p_cat);
SECTAB_API void sectab_cat_delete(sectab_cat_t* p_cat);
SECTAB_API sectab_descriptor_t* sectab_cat_descriptor_add(sectab_cat_t* p_cat, uint8_t i_tag,
                                                          uint8_t i_length, const uint8_t* p_data);

SECTAB_API void sectab_cat_sections_gather(sectab_t* p_sectab, sectab_psi_section_t* p_section);
SECTAB_API void sectab_cat_sections_decode(sectab_cat_t* p_cat, sectab_psi_section_t* p_section);
SECTAB_API sectab_psi_section_t* sectab_cat_sections_generate(sectab_t* p_sectab,
                                                              sectab_cat_t* p_cat);

SECTAB_END_DECLS

#endif
