/* zederi9: the library handle, its messages, the decoder base and packet input. */
#ifndef ZEDERI9_SECTAB_H
#define ZEDERI9_SECTAB_H

#include "common.h"
#include "psi.h"

SECTAB_BEGIN_DECLS

/* Message levels. The library emits only ERROR (0) and DEBUG (2); a handle level of 1
 * delivers errors only, like 0; -1 or less delivers nothing. */
typedef enum sectab_msg_level_e {
  SECTAB_MSG_NONE = -1,
  SECTAB_MSG_ERROR = 0,
  SECTAB_MSG_DEBUG = 2
} sectab_msg_level_t;

/* The message callback: the text is valid only during the call. */
typedef void (*sectab_message_cb)(sectab_t* p_sectab, int i_level, const char* psz_msg);

/* Receives each complete section; takes ownership of it. */
typedef void (*sectab_gather_cb)(sectab_t* p_sectab, sectab_psi_section_t* p_section);

/* The fields every decoder record begins with, in this order: packet reassembly state and
 * section gathering state. Each decoder record expands this macro first, so a pointer to any
 * decoder is a valid pointer to sectab_decoder_t. */
#define SECTAB_DECODER_COMMON                                                              \
  uint8_t i_magic[3];             /* "psi" */                                              \
  bool b_complete_header;         /* the 3-byte header of p_current_section is in */       \
  bool b_discontinuity;           /* a continuity error (or creation) not yet handled */   \
  bool b_current_valid;           /* a complete table was delivered and is current */      \
  uint8_t i_continuity_counter;   /* of the last packet; 0xFF before the first */          \
  uint8_t i_last_section_number;  /* of the table being gathered */                        \
  sectab_psi_section_t* p_current_section; /* under reassembly; owned */                   \
  sectab_psi_section_t* p_sections;        /* gathered, ascending section_number; owned */ \
  sectab_gather_cb pf_gather;     /* null under the demultiplexer */                       \
  int i_section_max_size;         /* largest accepted section, header included */          \
  int i_need;                     /* bytes still missing for the header or the section */

typedef struct sectab_decoder_s {
  SECTAB_DECODER_COMMON
} sectab_decoder_t;

/* The library handle: one per PID. Created with sectab_new, released with sectab_delete once
 * no decoder is attached. Use a handle from one thread at a time. */
struct sectab_s {
  sectab_decoder_t* p_decoder; /* the attached decoder, or null */
  sectab_message_cb pf_message; /* may be null */
  int i_msg_level;             /* highest level delivered; -1 delivers nothing */
  void* p_user_data;           /* the caller's; never touched by the library */
};

/* A new handle, or null when out of memory. */
SECTAB_API sectab_t* sectab_new(sectab_message_cb pf_message, int i_msg_level);
/* Releases the handle; null is accepted. No decoder may be attached. */
SECTAB_API void sectab_delete(sectab_t* p_sectab);
/* Formats (only when the level passes the handle's filter) and delivers a message. */
SECTAB_API void sectab_message(sectab_t* p_sectab, int level, const char* format, ...)
    SECTAB_PRINTF(3, 4);

/* Pushes one 188-byte TS packet of the handle's PID. Complete sections are handed to the
 * decoder's gather function during the call. False when the packet was refused or carried
 * nothing usable. */
SECTAB_API bool sectab_packet_push(sectab_t* p_sectab, const uint8_t* p_data);

/* The decoder base. psi_size is the size of the whole decoder record. */
SECTAB_API void* sectab_decoder_new(sectab_gather_cb pf_gather, int i_section_max_size,
                                    bool b_discontinuity, size_t psi_size);
/* Releases the gathered sections; with b_force also clears b_current_valid. */
SECTAB_API void sectab_decoder_reset(sectab_decoder_t* p_decoder, bool b_force);
/* True when sections 0 .. i_last_section_number are all gathered. */
SECTAB_API bool sectab_decoder_psi_sections_completed(sectab_decoder_t* p_decoder);
/* Inserts by section_number; true when a section with the same number was replaced. */
SECTAB_API bool sectab_decoder_psi_section_add(sectab_decoder_t* p_decoder,
                                               sectab_psi_section_t* p_section);
/* Releases the gathered sections, the section under reassembly and the record. */
SECTAB_API void sectab_decoder_delete(sectab_decoder_t* p_decoder);
/* True when the handle is not null and has a decoder attached. */
SECTAB_API bool sectab_decoder_present(sectab_t* p_sectab);

SECTAB_END_DECLS

#endif
