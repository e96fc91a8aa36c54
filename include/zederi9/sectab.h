/** @file
 * zederi9: the library handle, its messages, the decoder base and packet input.
 *
 * A program makes one handle per PID it wants to decode (sectab_new), attaches exactly one
 * decoder to it (a table's attach function, or sectab_AttachDemux for a PID that carries several
 * tables), pushes every 188-byte packet of that PID (sectab_packet_push), and finally detaches the
 * decoder and deletes the handle. Tables, sections and messages come back through callbacks that
 * run on the caller's thread, inside the call that caused them.
 *
 * The decoder base (sectab_decoder_t and the sectab_decoder_ functions) is what every decoder
 * is built on; a program that only uses the tables of the library never calls it.
 */
#ifndef ZEDERI9_SECTAB_H
#define ZEDERI9_SECTAB_H

#include "common.h"
#include "psi.h"

SECTAB_BEGIN_DECLS

/** Message levels. The library emits only ERROR (0) and DEBUG (2); a handle level of 1
 * delivers errors only, like 0; -1 or less delivers nothing. */
typedef enum sectab_msg_level_e {
  SECTAB_MSG_NONE = -1, /**< as a handle level: deliver nothing */
  SECTAB_MSG_ERROR = 0, /**< "ravizeduz error (...): " messages: something in the stream or a
                             call went wrong and was dropped or worked around */
  SECTAB_MSG_DEBUG = 2  /**< "ravizeduz debug (...): " messages: what the decoders do, section
                             by section */
} sectab_msg_level_t;

/** The message callback: receives the handle that speaks, the level and the text (zero
 * terminated, no line feed). The text is valid only during the call: copy it to keep it. It runs
 * inside the library call that emitted the message, most often sectab_packet_push, and may call
 * anything on other handles; it must not detach or delete what is speaking. */
typedef void (*sectab_message_cb)(sectab_t* p_sectab, int i_level, const char* psz_msg);

/** The gather function of a decoder attached directly to a handle: receives each complete
 * section (whose CRC_32, where it carries one, was found good) and takes ownership of it. The
 * reassembler calls it from inside sectab_packet_push. */
typedef void (*sectab_gather_cb)(sectab_t* p_sectab, sectab_psi_section_t* p_section);

/** The fields every decoder record begins with, in this order: packet reassembly state and
 * section gathering state. Each decoder record expands this macro first, so a pointer to any
 * decoder is a valid pointer to sectab_decoder_t. The fields belong to the library: a program
 * reads them at most. Under the demultiplexer, a table decoder uses only the gathering fields
 * (b_discontinuity, b_current_valid, i_last_section_number, p_sections); its pf_gather is null
 * and its i_section_max_size 0.
 *
 * - i_magic: the three characters "psi", written at creation.
 * - b_complete_header: the 3-byte header of p_current_section has arrived.
 * - b_discontinuity: a continuity error (or the creation) that the gather function has not
 *   handled yet; the next section restarts the table being gathered.
 * - b_current_valid: a complete table was delivered and is current.
 * - i_continuity_counter: continuity_counter of the last packet; 0xFF before the first.
 * - i_last_section_number: last_section_number of the table being gathered.
 * - p_current_section: the section under reassembly, or null; owned by the decoder.
 * - p_sections: the sections gathered so far, ascending section_number; owned by the decoder.
 * - pf_gather: receives each complete section; null under the demultiplexer.
 * - i_section_max_size: the largest section accepted, its 3-byte header included.
 * - i_need: bytes still missing for the header or for the rest of the section. */
#define SECTAB_DECODER_COMMON                                                                     \
  uint8_t i_magic[3];                      /* "psi" */                                            \
  bool b_complete_header;                  /* the 3-byte header of p_current_section is in */     \
  bool b_discontinuity;                    /* a continuity error (or creation) not yet handled */ \
  bool b_current_valid;                    /* a complete table was delivered and is current */    \
  uint8_t i_continuity_counter;            /* of the last packet; 0xFF before the first */        \
  uint8_t i_last_section_number;           /* of the table being gathered */                      \
  sectab_psi_section_t* p_current_section; /* under reassembly; owned */                          \
  sectab_psi_section_t* p_sections;        /* gathered, ascending section_number; owned */        \
  sectab_gather_cb pf_gather;              /* null under the demultiplexer */                     \
  int i_section_max_size;                  /* largest accepted section, header included */        \
  int i_need;                              /* bytes still missing for the header or the section */

/** The decoder base: the fields of SECTAB_DECODER_COMMON and nothing else. Every decoder record
 * (sectab_pat_decoder_t, sectab_demux_t, ...) begins with them. Made by sectab_decoder_new,
 * released by sectab_decoder_delete, through a table's attach and detach functions. */
typedef struct sectab_decoder_s {
  SECTAB_DECODER_COMMON
} sectab_decoder_t;

/** The library handle: one per PID. Created with sectab_new, released with sectab_delete once
 * no decoder is attached; owned by the caller. Use a handle and everything attached to it from
 * one thread at a time; separate handles are independent. pf_message, i_msg_level and
 * p_user_data are plain fields that the caller may change at any time. */
struct sectab_s {
  sectab_decoder_t* p_decoder;  /**< the attached decoder, or null; owned by the handle from
                                     attach to detach */
  sectab_message_cb pf_message; /**< the message callback; null drops every message */
  int i_msg_level;              /**< highest level delivered; -1 delivers nothing */
  void* p_user_data;            /**< the caller's, null at creation; never touched by the
                                     library */
};

/** A new handle, empty (no decoder), with the message callback pf_message (may be null) and
 * the level i_msg_level (a sectab_msg_level_t value: the highest level delivered). Null when
 * out of memory; nothing is reported then. The caller owns the handle. */
SECTAB_API sectab_t* sectab_new(sectab_message_cb pf_message, int i_msg_level);
/** Releases the handle; null is accepted. Detach the decoder first: a handle that still has
 * one is reported on standard error and released all the same, and the decoder is leaked. Not
 * to be called from inside a callback of this handle. */
SECTAB_API void sectab_delete(sectab_t* p_sectab);
/** Formats a message with printf conventions and hands it to the handle's callback, only when
 * level passes the handle's filter (a filtered message is not even formatted). The decoders
 * speak through it; a program rarely needs it. p_sectab must not be null. */
SECTAB_API void sectab_message(sectab_t* p_sectab, int level, const char* format, ...)
    SECTAB_PRINTF(3, 4);

/** Pushes one 188-byte TS packet of the handle's PID: p_data must point at 188 readable bytes
 * beginning with the sync byte 0x47; the bytes are copied, not kept. A decoder must be attached.
 * Complete sections are handed to the decoder's gather function during the call, and complete
 * tables to their callbacks, in stream order. False when the packet was refused (no sync byte,
 * a repeated continuity_counter) or carried nothing usable (no payload, or bytes of a section
 * whose start was not seen); true otherwise. Must not be called from inside a callback of this
 * handle. */
SECTAB_API bool sectab_packet_push(sectab_t* p_sectab, const uint8_t* p_data);

/** A new decoder record of psi_size bytes (the whole record, at least
 * sizeof(sectab_decoder_t)), zero-filled, with the base fields set: the given gather function,
 * largest section and discontinuity flag, i_continuity_counter 0xFF. Null when out of memory.
 * Used by attach functions; the record is released with sectab_decoder_delete. */
SECTAB_API void* sectab_decoder_new(sectab_gather_cb pf_gather, int i_section_max_size,
                                    bool b_discontinuity, size_t psi_size);
/** Releases the gathered sections; with b_force also clears b_current_valid. The section under
 * reassembly, the continuity counter and b_discontinuity are left as they are. */
SECTAB_API void sectab_decoder_reset(sectab_decoder_t* p_decoder, bool b_force);
/** True when sections 0 .. i_last_section_number are all gathered (sections with higher
 * numbers do not matter). */
SECTAB_API bool sectab_decoder_psi_sections_completed(sectab_decoder_t* p_decoder);
/** Inserts p_section (whose p_next must be null) into p_sections by section_number and takes
 * ownership of it; true when it replaced, and released, a section with the same number. */
SECTAB_API bool sectab_decoder_psi_section_add(sectab_decoder_t* p_decoder,
                                               sectab_psi_section_t* p_section);
/** Releases the gathered sections, the section under reassembly and the record. Whatever
 * else the record owns (a table being gathered) must be released before; detach functions do
 * that. */
SECTAB_API void sectab_decoder_delete(sectab_decoder_t* p_decoder);
/** True when the handle is not null and has a decoder attached. */
SECTAB_API bool sectab_decoder_present(sectab_t* p_sectab);

SECTAB_END_DECLS

#endif
