// DVB strings as UTF-8 (ETSI EN 300 468 annex A): the selector, the built-in single-byte tables,
// UCS-2, UTF-8 and, through iconv, the East Asian two-byte tables.
#include <iconv.h>
#include <zederi9/text.h>

#include <algorithm>
#include <cstdlib>

#include "text/utf8_sink.h"

struct sectab_text_context_s {
  // One conversion per East Asian table, opened when first needed; a failed opening is kept.
  iconv_t conversions[3];
  bool tried[3];
};

namespace {

using zd::Reader;
using zd::text::Utf8Sink;

struct Composition {
  uint8_t diacritic;
  uint8_t base;
  uint16_t letter;
};

#include "text/charset_data.inc"

// ISO/IEC 6937 0xA0-0xFF, with the euro sign of the DVB superset at 0xA4. The non-spacing
// diacritics 0xC1-0xCF are handled apart; 0 is unassigned.
constexpr uint16_t kIso6937Upper[96] = {
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x20AC, 0x00A5, 0x0023, 0x00A7,  // A0
    0x00A4, 0x2018, 0x201C, 0x00AB, 0x2190, 0x2191, 0x2192, 0x2193,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00D7, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00F7, 0x2019, 0x201D, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0,      0,      0,      0,      0,      0,      0,      0,       // C0
    0,      0,      0,      0,      0,      0,      0,      0,       // C8
    0x2015, 0x00B9, 0x00AE, 0x00A9, 0x2122, 0x266A, 0x00AC, 0x00A6,  // D0
    0,      0,      0,      0,      0x215B, 0x215C, 0x215D, 0x215E,  // D8
    0x2126, 0x00C6, 0x0110, 0x00AA, 0x0126, 0,      0x0132, 0x013F,  // E0
    0x0141, 0x00D8, 0x0152, 0x00BA, 0x00DE, 0x0166, 0x014A, 0x0149,  // E8
    0x0138, 0x00E6, 0x0111, 0x00F0, 0x0127, 0x0131, 0x0133, 0x0140,  // F0
    0x0142, 0x00F8, 0x0153, 0x00DF, 0x00FE, 0x0167, 0x014B, 0x00AD,  // F8
};

// The diacritics 0xC1-0xCF as combining marks and as spacing marks (before a space); 0 is
// unassigned (0xCC). 0xC9 is the old umlaut, read as the diaeresis.
constexpr uint16_t kCombiningMark[15] = {0x0300, 0x0301, 0x0302, 0x0303, 0x0304,
                                         0x0306, 0x0307, 0x0308, 0x0308, 0x030A,
                                         0x0327, 0,      0x030B, 0x0328, 0x030C};
constexpr uint16_t kSpacingMark[15] = {0x0060, 0x00B4, 0x005E, 0x007E, 0x00AF,
                                       0x02D8, 0x02D9, 0x00A8, 0x00A8, 0x02DA,
                                       0x00B8, 0,      0x02DD, 0x02DB, 0x02C7};

constexpr bool is_letter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

enum class Table { iso6937, iso8859, ucs2, utf8, east_asian, encoding_type };

struct Selection {
  Table table;
  const char* name;
  size_t skip;   // selector bytes
  int part = 0;  // ISO/IEC 8859 part; East Asian: 0 KS X 1001, 1 GB 2312, 2 Big5
  int encoding = -1;
};

constexpr const char* kIso8859Names[16] = {
    "ISO 8859",    "ISO 8859-1",  "ISO 8859-2",  "ISO 8859-3", "ISO 8859-4",  "ISO 8859-5",
    "ISO 8859-6",  "ISO 8859-7",  "ISO 8859-8",  "ISO 8859-9", "ISO 8859-10", "ISO 8859-11",
    "ISO 8859-12", "ISO 8859-13", "ISO 8859-14", "ISO 8859-15"};
constexpr const char* kEastAsianNames[3] = {"KS X 1001", "GB 2312", "Big5"};
constexpr const char* kEastAsianIconv[3] = {"EUC-KR", "GB2312", "BIG5"};

Selection select(Reader in) {
  if (in.empty() || in.peek() >= 0x20) return {Table::iso6937, "ISO 6937", 0};
  const uint8_t b = in.peek();
  if (b >= 0x01 && b <= 0x0B) return {Table::iso8859, kIso8859Names[b + 4], 1, b + 4};
  switch (b) {
    case 0x10: {
      if (!in.has(3)) break;
      const int part = in.peek(2);
      return {Table::iso8859, kIso8859Names[part <= 15 ? part : 0], 3, part};
    }
    case 0x11:
      return {Table::ucs2, "UCS-2", 1};
    case 0x12:
    case 0x13:
    case 0x14:
      return {Table::east_asian, kEastAsianNames[b - 0x12], 1, b - 0x12};
    case 0x15:
      return {Table::utf8, "UTF-8", 1};
    case 0x1F:
      return {Table::encoding_type, "encoding_type_id", in.has(2) ? 2u : 1u, 0,
              in.has(2) ? in.peek(1) : -1};
    default:
      break;
  }
  return {Table::iso6937, "reserved selector", std::min<size_t>(in.remaining(), 1)};
}

// One conversion's writer and its treatment of the control codes.
struct Output {
  Utf8Sink sink;
  unsigned flags;
  size_t emphasis = 0;

  // A code 0x80-0x9F (or its two-byte or Unicode form).
  void control(uint32_t code) {
    if (code == 0x8A) {
      sink.put('\n');
    } else if (code == 0x86 || code == 0x87) {
      ++emphasis;
      if (flags & SECTAB_TEXT_KEEP_EMPHASIS) sink.put(0xE000 | code);
    }
    // The other codes are reserved: dropped.
  }

  // A code point of a Unicode table: its control codes are U+E080-U+E09F (the two-byte forms);
  // U+0080-U+009F are characters of ISO/IEC 10646 (C1 controls) and written as they are.
  void unicode(uint32_t cp) {
    if (cp >= 0xE080 && cp <= 0xE09F)
      control(cp & 0xFF);
    else if (cp == 0xFFFE || cp == 0xFFFF)
      sink.replacement();
    else
      sink.put(cp);
  }
};

// The precomposed letters by diacritic (0xC1-0xCF) and base letter ('A'-'z'); 0 where Unicode
// has none.
struct CompositionGrid {
  uint16_t letter[15]['z' - 'A' + 1];
};

constexpr CompositionGrid make_grid() {
  CompositionGrid grid{};
  for (const Composition& c : kIso6937Compositions)
    grid.letter[c.diacritic - 0xC1][c.base - 'A'] = c.letter;
  return grid;
}

constexpr CompositionGrid kGrid = make_grid();

uint16_t composed(uint8_t diacritic, uint8_t base) {
  return kGrid.letter[diacritic - 0xC1][base - 'A'];
}

// A non-spacing diacritic of ISO/IEC 6937, which comes before the character it goes on.
void diacritic(Reader& in, uint8_t c, Output& out) {
  const size_t index = c - 0xC1u;
  if (kCombiningMark[index] == 0 || in.empty()) {
    out.sink.replacement();
    return;
  }
  const uint8_t next = in.peek();
  if (next == ' ') {
    in.skip(1);
    out.sink.put(kSpacingMark[index]);
  } else if (is_letter(next)) {
    in.skip(1);
    const uint16_t letter = composed(c, next);
    if (letter != 0) {
      out.sink.put(letter);
    } else {
      out.sink.put(next);
      out.sink.put(kCombiningMark[index]);
    }
  } else {
    out.sink.replacement();
  }
}

void single_byte(Reader& in, const uint16_t* upper, bool iso6937, Output& out) {
  while (!in.empty()) {
    out.sink.put_ascii_run(in);
    if (in.empty()) break;
    const uint8_t c = in.u8();
    if (c < 0xA0) {
      out.control(c);
    } else if (iso6937 && c >= 0xC1 && c <= 0xCF) {
      diacritic(in, c, out);
    } else if (upper[c - 0xA0] != 0) {
      out.sink.put(upper[c - 0xA0]);
    } else {
      out.sink.replacement();
    }
  }
}

void ucs2(Reader& in, Output& out) {
  while (in.has(2)) {
    const uint32_t unit = in.u16();
    if (unit >= 0xD800 && unit <= 0xDFFF)
      out.sink.replacement();  // UCS-2 has no surrogates
    else
      out.unicode(unit);
  }
  if (!in.empty()) {
    in.skip_rest();
    out.sink.replacement();
  }
}

void utf8(Reader& in, Output& out) {
  while (!in.empty()) {
    out.sink.put_ascii_run(in);
    if (in.empty()) break;
    uint32_t cp = 0;
    if (zd::text::read_utf8(in, cp))
      out.unicode(cp);
    else
      out.sink.replacement();
  }
}

// The bytes of a table iconv does not provide: ASCII kept, every other byte U+FFFD.
void ascii_only(Reader in, Output& out) {
  while (!in.empty()) {
    const uint8_t c = in.u8();
    if (c < 0x80)
      out.sink.put(c);
    else
      out.sink.replacement();
  }
}

// Converts a run of bytes (no control code in it) with iconv; an unconvertible byte becomes
// U+FFFD and conversion goes on after it.
void iconv_run(iconv_t cd, Reader run, Output& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (!run.empty()) {
    char chunk[256];
    // iconv's interface takes a non-const input pointer; it only reads through it.
    char* in_ptr = reinterpret_cast<char*>(const_cast<uint8_t*>(run.here()));
    size_t in_left = run.remaining();
    char* out_ptr = chunk;
    size_t out_left = sizeof chunk;
    const size_t r = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
    run.skip(run.remaining() - in_left);
    Reader produced(reinterpret_cast<const uint8_t*>(chunk), sizeof chunk - out_left);
    utf8(produced, out);
    if (r == static_cast<size_t>(-1) && out_ptr == chunk) {
      // An invalid or incomplete sequence (a full chunk has made progress instead).
      out.sink.replacement();
      run.skip(1);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

// The two-byte tables carry their control codes as 0xE080-0xE09F, which no character of them
// uses: the runs between the codes are converted, the codes handled apart.
void east_asian(Reader& in, iconv_t cd, Output& out) {
  while (!in.empty()) {
    Reader rest = in;
    size_t run = 0;
    while (run < rest.remaining()) {
      const uint8_t b = rest.peek(run);
      if (b == 0xE0 && run + 1 < rest.remaining() && rest.peek(run + 1) >= 0x80 &&
          rest.peek(run + 1) <= 0x9F)
        break;
      run += b >= 0x80 ? std::min<size_t>(2, rest.remaining() - run) : 1;
    }
    Reader bytes = in.sub(run);
    if (cd == reinterpret_cast<iconv_t>(-1))
      ascii_only(bytes, out);
    else
      iconv_run(cd, bytes, out);
    if (in.has(2)) {
      in.skip(1);
      out.control(in.u8());
    }
  }
}

iconv_t open_conversion(sectab_text_context_t* context, int table) {
  if (context == nullptr) return iconv_open("UTF-8", kEastAsianIconv[table]);
  if (!context->tried[table]) {
    context->conversions[table] = iconv_open("UTF-8", kEastAsianIconv[table]);
    context->tried[table] = true;
  }
  return context->conversions[table];
}

}  // namespace

extern "C" {

sectab_text_context_t* sectab_text_context_new(void) {
  auto* context = static_cast<sectab_text_context_t*>(calloc(1, sizeof(sectab_text_context_t)));
  if (context != nullptr)
    for (iconv_t& cd : context->conversions) cd = reinterpret_cast<iconv_t>(-1);
  return context;
}

void sectab_text_context_delete(sectab_text_context_t* p_context) {
  if (p_context == nullptr) return;
  for (iconv_t cd : p_context->conversions)
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  free(p_context);
}

size_t sectab_text_dvb_to_utf8(sectab_text_context_t* p_context, const uint8_t* p_data,
                               size_t i_size, unsigned i_flags, char* p_out, size_t i_out_size,
                               sectab_text_result_t* p_result) {
  Reader in(p_data, p_data != nullptr ? i_size : 0);
  const Selection sel = select(in);
  in.skip(sel.skip);
  Output out{Utf8Sink(p_out, i_out_size), i_flags};
  sectab_text_status_t status = SECTAB_TEXT_OK;
  switch (sel.table) {
    case Table::iso6937:
      single_byte(in, kIso6937Upper, true, out);
      break;
    case Table::iso8859:
      if (sel.part >= 1 && sel.part <= 15 && sel.part != 12) {
        single_byte(in, kIso8859Upper[sel.part - 1], false, out);
      } else {
        status = SECTAB_TEXT_NOT_CONVERTIBLE;
        ascii_only(in, out);
      }
      break;
    case Table::ucs2:
      ucs2(in, out);
      break;
    case Table::utf8:
      utf8(in, out);
      break;
    case Table::east_asian: {
      const iconv_t cd = open_conversion(p_context, sel.part);
      if (cd == reinterpret_cast<iconv_t>(-1)) status = SECTAB_TEXT_NOT_CONVERTIBLE;
      east_asian(in, cd, out);
      if (p_context == nullptr && cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
      break;
    }
    case Table::encoding_type:
      status = SECTAB_TEXT_NOT_CONVERTIBLE;
      break;
  }
  const size_t needed = out.sink.finish();
  if (p_result != nullptr) {
    p_result->i_status = status;
    p_result->psz_charset = sel.name;
    p_result->i_encoding_type_id = sel.encoding;
    p_result->i_replacements = out.sink.replacements();
    p_result->i_emphasis_codes = out.emphasis;
  }
  return needed;
}

}  // extern "C"
