/** @file
 * zederi9: broadcast text as UTF-8.
 *
 * The library keeps every text field as the bytes of the stream. These functions turn them into
 * UTF-8:
 * - sectab_text_dvb_to_utf8: a DVB string (ETSI EN 300 468 annex A), its character table chosen
 *   by its first byte(s);
 * - sectab_atsc_text_decode: an ATSC multiple_string_structure (ATSC A/65 6.10), each string
 *   with its ISO 639 language and its segments;
 * - sectab_atsc_segment_to_utf8: one uncompressed segment of such a structure.
 *
 * Every byte that is invalid or unassigned in its table becomes U+FFFD. The single-byte tables
 * (ISO/IEC 6937 with the euro sign of the DVB superset, ISO/IEC 8859-1 to -15) are built in.
 * The East Asian tables (KS X 1001, GB 2312, Big5) are converted with the C library's iconv when
 * it provides them, and reported as SECTAB_TEXT_NOT_CONVERTIBLE when it does not.
 *
 * The functions keep no state of their own and may run in any number of threads at once. A
 * sectab_text_context_t keeps the iconv conversions open from one call to the next; it belongs
 * to its caller and must not be used by two threads at once. Passing no context opens and
 * closes a conversion on each call that needs one. */
#ifndef ZEDERI9_TEXT_H
#define ZEDERI9_TEXT_H

#include "common.h"

SECTAB_BEGIN_DECLS

/** What a conversion achieved. */
typedef enum sectab_text_status_e {
  /** Converted (bytes invalid in their table became U+FFFD). */
  SECTAB_TEXT_OK = 0,
  /** The table is not one this library or the C library converts (a DVB encoding_type_id, an
   * East Asian table iconv lacks, an ATSC mode that is not text): only the ASCII bytes are
   * given, every other byte as U+FFFD; for an encoding_type_id nothing is given. */
  SECTAB_TEXT_NOT_CONVERTIBLE = 1,
  /** An ATSC segment with compression_type 1 or 2 (Huffman): its bytes are left as they are. */
  SECTAB_TEXT_COMPRESSED = 2
} sectab_text_status_t;

/** Options of sectab_text_dvb_to_utf8. */
enum {
  /** Emphasis on and off (0x86, 0x87; U+E086, U+E087 in the two-byte tables and UTF-8) are
   * written as U+E086 and U+E087 (private use) instead of being dropped. */
  SECTAB_TEXT_KEEP_EMPHASIS = 1
};

/** What sectab_text_dvb_to_utf8 tells besides the text. */
typedef struct sectab_text_result_s {
  sectab_text_status_t i_status;
  /** The character table, for people: "ISO 6937", "ISO 8859-5", "UCS-2", "KS X 1001",
   * "GB 2312", "Big5", "UTF-8", "encoding_type_id", "reserved selector". A static string. */
  const char* psz_charset;
  /** The encoding_type_id after the selector 0x1F, or -1. */
  int i_encoding_type_id;
  /** U+FFFD written for invalid or unassigned bytes. */
  size_t i_replacements;
  /** Emphasis on and off codes met (dropped or kept). */
  size_t i_emphasis_codes;
} sectab_text_result_t;

/** A cache of iconv conversions, owned by its caller (see the top of this header). */
typedef struct sectab_text_context_s sectab_text_context_t;

/** A new context, or null when memory is short. */
SECTAB_API sectab_text_context_t* sectab_text_context_new(void);
/** Closes the conversions of a context and frees it; a null context is ignored. */
SECTAB_API void sectab_text_context_delete(sectab_text_context_t* p_context);

/** Converts the DVB string of i_size bytes at p_data (its selector bytes included) to UTF-8.
 *
 * Selectors: none (first byte 0x20 or above): ISO/IEC 6937 with the euro sign at 0xA4, its
 * non-spacing diacritics 0xC1-0xCF preceding their base letter (composed where Unicode has the
 * letter, else the letter followed by the combining mark; before a space, the spacing mark);
 * 0x01-0x0B: ISO/IEC 8859-5 to -15; 0x10 0x00 0xNN: ISO/IEC 8859-NN; 0x11: UCS-2 big-endian
 * (surrogates, which UCS-2 lacks, become U+FFFD); 0x12 KS X 1001; 0x13 GB 2312; 0x14 Big5;
 * 0x15 UTF-8; 0x1F: encoding_type_id in the next byte, not convertible. Other selectors are
 * reserved: the rest of the string is read as ISO/IEC 6937.
 *
 * Control codes: 0x8A is a line break, written as U+000A; emphasis is dropped unless
 * SECTAB_TEXT_KEEP_EMPHASIS is in i_flags; the other codes 0x80-0x9F are reserved and dropped.
 * In UCS-2, UTF-8 and the East Asian tables the codes are U+E080-U+E09F (0xE08A, EE 82 8A in
 * UTF-8), while U+0080-U+009F are C1 characters, written as they are. Bytes below 0x20 are
 * written as they are too: making text safe for a terminal is the caller's part.
 *
 * Writes at most i_out_size bytes to p_out, always whole characters, always followed by a NUL
 * when i_out_size is not 0; nothing is ever written past. Returns the size the whole text needs,
 * without its NUL: the text is complete when the result is below i_out_size. p_out may be null
 * when i_out_size is 0 (to learn the size); p_data may be null when i_size is 0. p_context and
 * p_result may be null. */
SECTAB_API size_t sectab_text_dvb_to_utf8(sectab_text_context_t* p_context, const uint8_t* p_data,
                                          size_t i_size, unsigned i_flags, char* p_out,
                                          size_t i_out_size, sectab_text_result_t* p_result);

/** Converts one ATSC segment of i_size bytes to UTF-8, with the output rules of
 * sectab_text_dvb_to_utf8. compression_type 0 and a mode that selects a page of Unicode
 * (0x00-0x06, 0x09-0x10, 0x20-0x27, 0x30-0x33: each byte is the low byte of a code point, a
 * zero byte is padding and dropped) or 0x3F (UTF-16 big-endian, surrogate pairs joined) give
 * SECTAB_TEXT_OK; compression_type 1 or 2 gives SECTAB_TEXT_COMPRESSED and any other mode or
 * compression SECTAB_TEXT_NOT_CONVERTIBLE, with nothing written (but the NUL). */
SECTAB_API size_t sectab_atsc_segment_to_utf8(uint8_t i_compression_type, uint8_t i_mode,
                                              const uint8_t* p_data, size_t i_size, char* p_out,
                                              size_t i_out_size, sectab_text_status_t* pi_status);

/** One segment of an ATSC multiple string. */
typedef struct sectab_atsc_text_segment_s {
  uint8_t i_compression_type;
  uint8_t i_mode;
  uint8_t i_number_bytes;
  uint8_t i_bytes[255]; /**< the segment's bytes as on the wire */
  sectab_text_status_t i_status;
  char* psz_text; /**< UTF-8 (malloc), "" unless i_status is SECTAB_TEXT_OK */
} sectab_atsc_text_segment_t;

/** One string of an ATSC multiple string. */
typedef struct sectab_atsc_text_string_s {
  uint8_t i_iso_639_code[3]; /**< language, as on the wire */
  int b_language;            /**< 0 when the structure ended before the language */
  int b_truncated;           /**< the structure ended inside this string */
  uint8_t i_number_segments; /**< as declared */
  uint8_t i_segments_count;  /**< segments decoded, in p_segments */
  sectab_atsc_text_segment_t* p_segments;
  char* psz_text;           /**< the converted segments joined (malloc) */
  unsigned i_not_converted; /**< segments left out of psz_text */
} sectab_atsc_text_string_t;

/** An ATSC multiple_string_structure. */
typedef struct sectab_atsc_text_s {
  uint8_t i_number_strings; /**< as declared */
  uint8_t i_strings_count;  /**< strings decoded (the last one may be truncated) */
  sectab_atsc_text_string_t* p_strings;
} sectab_atsc_text_t;

/** Decodes the multiple_string_structure of i_size bytes at p_data. Stops at the first string or
 * segment the bytes cut, keeping what came before. Returns a record to release with
 * sectab_atsc_text_delete, or null when memory is short. */
SECTAB_API sectab_atsc_text_t* sectab_atsc_text_decode(const uint8_t* p_data, size_t i_size);
/** Frees a record of sectab_atsc_text_decode; null is ignored. */
SECTAB_API void sectab_atsc_text_delete(sectab_atsc_text_t* p_text);

SECTAB_END_DECLS

#endif
