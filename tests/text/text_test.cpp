// DVB strings and ATSC multiple strings as UTF-8.
#include <gtest/gtest.h>
#include <zederi9/text.h>

#include <string>
#include <vector>

#include "support/support.h"

using zdtest::hex;

namespace {

struct Converted {
  std::string text;
  // Bytes of UTF-8 for the whole text, without the ending NUL.
  size_t needed;
  sectab_text_result_t result;
};

// Converts twice: a first call with no buffer measures, a second writes into a buffer of that size
// plus one for the NUL. Both have to return the same count, so every test using this helper also
// checks the measuring call.
Converted dvb(const std::vector<uint8_t>& b, unsigned flags = 0,
              sectab_text_context_t* context = nullptr) {
  Converted c{};
  c.needed = sectab_text_dvb_to_utf8(context, b.data(), b.size(), flags, nullptr, 0, nullptr);
  // The filler is not zero, so the NUL that ends the text below has to come from the converter.
  std::vector<char> out(c.needed + 1, '\x55');
  EXPECT_EQ(sectab_text_dvb_to_utf8(context, b.data(), b.size(), flags, out.data(), out.size(),
                                    &c.result),
            c.needed);
  c.text.assign(out.data());
  return c;
}

struct DvbRow {
  // The whole string in hexadecimal, including the selector bytes, if it has them.
  const char* bytes;
  const char* utf8;
  const char* charset;
  // How many U+FFFD were written for input that could not be read; a dropped control code does not
  // count.
  size_t replacements;
};

class DvbText : public testing::TestWithParam<DvbRow> {};

TEST_P(DvbText, ConvertsEachTable) {
  const Converted c = dvb(hex(GetParam().bytes));
  EXPECT_EQ(c.text, GetParam().utf8);
  // Holds because the size leaves out the NUL and no row converts to text with a NUL inside.
  EXPECT_EQ(c.needed, c.text.size());
  EXPECT_STREQ(c.result.psz_charset, GetParam().charset);
  EXPECT_EQ(c.result.i_replacements, GetParam().replacements);
  EXPECT_EQ(c.result.i_status, SECTAB_TEXT_OK);
}

// A first byte of 0x20 or above is already text in ISO 6937. Selectors 01 to 0B name the ISO 8859
// part four higher, so 0B gives part 15, while 10 is followed by two bytes with the part itself:
// 10 00 02 is part 2. In ISO 6937 a diacritic precedes its letter, so C2 65 becomes the single
// character U+00E9, written C3 A9. Before a digit, as in C2 31, the diacritic alone is replaced
// and the 1 is kept. Invalid UTF-8 is replaced byte by byte: C0 80 gives two U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Selectors, DvbText,
    testing::Values(
        DvbRow{"", "", "ISO 6937", 0}, DvbRow{"41 42 43", "ABC", "ISO 6937", 0},
        // ISO/IEC 6937: the euro sign of the DVB superset, D with stroke (not eth)
        DvbRow{"31 30 A4", "10\xE2\x82\xAC", "ISO 6937", 0},
        DvbRow{"E2 F2", "\xC4\x90\xC4\x91", "ISO 6937", 0},
        // non-spacing diacritics before their letter: acute, diaeresis, caron, cedilla, ring
        DvbRow{"43 61 66 C2 65", "Caf\xC3\xA9", "ISO 6937", 0},
        DvbRow{"C8 75 CF 53 CB 63 CA 41", "\xC3\xBC\xC5\xA0\xC3\xA7\xC3\x85", "ISO 6937", 0},
        // a diacritic with no precomposed letter, before a space, and with nothing to go on
        DvbRow{"C5 71", "q\xCC\x84", "ISO 6937", 0}, DvbRow{"C2 20", "\xC2\xB4", "ISO 6937", 0},
        DvbRow{"41 C2", "A\xEF\xBF\xBD", "ISO 6937", 1},
        DvbRow{"C2 31",
               "\xEF\xBF\xBD"
               "1",
               "ISO 6937", 1},
        // unassigned ISO/IEC 6937 bytes
        DvbRow{"C0 CC E5", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", "ISO 6937", 3},
        // control codes: emphasis dropped, 0x8A a line break, reserved codes dropped, tab kept
        DvbRow{"86 41 87 8A 42 80 09 43", "A\nB\tC", "ISO 6937", 0},
        DvbRow{"01 C0", "\xD0\xA0", "ISO 8859-5", 0}, DvbRow{"02 C7", "\xD8\xA7", "ISO 8859-6", 0},
        DvbRow{"03 E1", "\xCE\xB1", "ISO 8859-7", 0}, DvbRow{"04 E0", "\xD7\x90", "ISO 8859-8", 0},
        DvbRow{"05 FD", "\xC4\xB1", "ISO 8859-9", 0},
        DvbRow{"07 A1 DB", "\xE0\xB8\x81\xEF\xBF\xBD", "ISO 8859-11", 1},
        DvbRow{"0B A4 8A 41", "\xE2\x82\xAC\nA", "ISO 8859-15", 0},
        DvbRow{"10 00 02 B1", "\xC4\x85", "ISO 8859-2", 0},
        DvbRow{"10 00 01 E9", "\xC3\xA9", "ISO 8859-1", 0},
        // UCS-2: the two-byte control codes, a surrogate (which UCS-2 lacks), a cut unit
        DvbRow{"11 00 41 04 1F", "A\xD0\x9F", "UCS-2", 0},
        DvbRow{"11 E0 86 00 41 E0 87 E0 8A 00 42", "A\nB", "UCS-2", 0},
        DvbRow{"11 D8 3D DE 00 00 41 00",
               "\xEF\xBF\xBD\xEF\xBF\xBD"
               "A\xEF\xBF\xBD",
               "UCS-2", 3},
        // UTF-8: invalid bytes, an overlong form, a character cut at the end, C1 controls
        DvbRow{"15 C3 A9 74 C3 A9", "\xC3\xA9t\xC3\xA9", "UTF-8", 0},
        DvbRow{"15 41 FF 42",
               "A\xEF\xBF\xBD"
               "B",
               "UTF-8", 1},
        DvbRow{"15 C0 80", "\xEF\xBF\xBD\xEF\xBF\xBD", "UTF-8", 2},
        DvbRow{"15 41 E2 82", "A\xEF\xBF\xBD\xEF\xBF\xBD", "UTF-8", 2},
        // UTF-8 control codes are the private-use forms; C1 characters stay what they are
        DvbRow{"15 EE 82 86 41 EE 82 87 EE 82 8A 42 C2 8A", "A\nB\xC2\x8A", "UTF-8", 0},
        DvbRow{"11 00 9B 00 41",
               "\xC2\x9B"
               "A",
               "UCS-2", 0},
        // a reserved selector: the rest read as ISO/IEC 6937
        DvbRow{"0C 41", "A", "reserved selector", 0}));

TEST(DvbText, EmphasisIsReportedOnRequest) {
  const auto b = hex("86 41 87 42");
  EXPECT_EQ(dvb(b).text, "AB");
  EXPECT_EQ(dvb(b).result.i_emphasis_codes, 2u);
  // With the flag the codes 86 and 87 appear in the text as the private-use characters U+E086 and
  // U+E087, EE 82 86 and EE 82 87 in UTF-8. The count is 2 with or without it.
  const Converted kept = dvb(b, SECTAB_TEXT_KEEP_EMPHASIS);
  EXPECT_EQ(kept.text,
            "\xEE\x82\x86"
            "A\xEE\x82\x87"
            "B");
  EXPECT_EQ(kept.result.i_emphasis_codes, 2u);
  // In a two-byte table the codes are already E086 and E087, so both kinds of input lead to the
  // same output.
  EXPECT_EQ(dvb(hex("11 E0 86 00 41 E0 87"), SECTAB_TEXT_KEEP_EMPHASIS).text,
            "\xEE\x82\x86"
            "A\xEE\x82\x87");
}

TEST(DvbText, NotConvertibleTables) {
  // The byte after 1F is the encoding_type_id, here 5. What follows is in an encoding the
  // converter does not know, so no text comes out, not even for 41 42.
  const Converted encoding = dvb(hex("1F 05 41 42"));
  EXPECT_EQ(encoding.result.i_status, SECTAB_TEXT_NOT_CONVERTIBLE);
  EXPECT_EQ(encoding.result.i_encoding_type_id, 5);
  EXPECT_STREQ(encoding.result.psz_charset, "encoding_type_id");
  EXPECT_EQ(encoding.text, "");
  // Without the 1F selector the field holds -1, so that it cannot be taken for a real id.
  EXPECT_EQ(dvb(hex("41")).result.i_encoding_type_id, -1);
  // ISO/IEC 8859-12 never existed
  const Converted part12 = dvb(hex("08 41 E9"));
  // Selector 08 leads to part 12 by the same step of four. Not convertible does not mean empty
  // here: the ASCII half is still read, and E9 becomes U+FFFD.
  EXPECT_EQ(part12.result.i_status, SECTAB_TEXT_NOT_CONVERTIBLE);
  EXPECT_STREQ(part12.result.psz_charset, "ISO 8859-12");
  EXPECT_EQ(part12.text, "A\xEF\xBF\xBD");
}

TEST(DvbText, NeverWritesPastTheBuffer) {
  const auto b = hex("43 61 66 C2 65 31");  // "Café1": 6 bytes of UTF-8
  // The return value is the size of the full text whatever the capacity, so a caller can tell a
  // cut text by comparing the two.
  EXPECT_EQ(sectab_text_dvb_to_utf8(nullptr, b.data(), b.size(), 0, nullptr, 0, nullptr), 6u);
  struct Cut {
    size_t capacity;
    const char* text;
  };
  // Only whole characters, always a NUL: é (two bytes) needs room for both.
  for (const Cut cut : {Cut{1, ""}, Cut{4, "Caf"}, Cut{5, "Caf"}, Cut{6, "Caf\xC3\xA9"},
                        Cut{7,
                            "Caf\xC3\xA9"
                            "1"}}) {
    // Four filler bytes follow the announced capacity, and the loop below finds any write into
    // them. With capacity 5 the two bytes of the é do not fit beside the NUL. The 1 after it
    // would, yet the text stays "Caf": output ends at the first character that does not fit, so no
    // gap appears inside the text.
    std::vector<char> out(cut.capacity + 4, '\x55');
    EXPECT_EQ(
        sectab_text_dvb_to_utf8(nullptr, b.data(), b.size(), 0, out.data(), cut.capacity, nullptr),
        6u);
    EXPECT_STREQ(out.data(), cut.text) << cut.capacity;
    for (size_t k = cut.capacity; k < out.size(); ++k) EXPECT_EQ(out[k], '\x55') << k;
  }
  // With capacity 0 there is no room even for the NUL, so a valid pointer must be left alone.
  char untouched = 'x';
  sectab_text_dvb_to_utf8(nullptr, b.data(), b.size(), 0, &untouched, 0, nullptr);
  EXPECT_EQ(untouched, 'x');
}

// The East Asian tables go through iconv: with or without a context, the same text.
TEST(DvbText, EastAsianTablesThroughIconv) {
  struct Row {
    const char* bytes;
    const char* utf8;
    const char* charset;
  };
  // One context serves all three tables in turn, so changing from one character set to the next is
  // exercised too.
  sectab_text_context_t* context = sectab_text_context_new();
  ASSERT_NE(context, nullptr);
  for (const Row row : {Row{"12 B0 A1 41 E0 8A 42",
                            "\xEA\xB0\x80"
                            "A\nB",
                            "KS X 1001"},
                        Row{"13 D6 D0 E0 86 41 E0 87",
                            "\xE4\xB8\xAD"
                            "A",
                            "GB 2312"},
                        Row{"14 A4 A4 FF", "\xE4\xB8\xAD\xEF\xBF\xBD", "Big5"}}) {
    // Each row runs without a context first and then with the shared one, against the same
    // expected text.
    for (sectab_text_context_t* c : {static_cast<sectab_text_context_t*>(nullptr), context}) {
      const Converted got = dvb(hex(row.bytes), 0, c);
      // Checked before the skip below: the name depends on the selector and has to be right even
      // where the table cannot be converted.
      EXPECT_STREQ(got.result.psz_charset, row.charset);
      if (got.result.i_status == SECTAB_TEXT_NOT_CONVERTIBLE) continue;  // iconv lacks it
      EXPECT_EQ(got.text, row.utf8) << row.bytes;
    }
  }
  sectab_text_context_delete(context);
  // Deleting a null context has to be harmless.
  sectab_text_context_delete(nullptr);
}

struct SegmentRow {
  // The compression and mode bytes are passed as arguments; bytes holds only the data of the
  // segment.
  uint8_t compression;
  uint8_t mode;
  const char* bytes;
  sectab_text_status_t status;
  const char* utf8;
};

class AtscSegment : public testing::TestWithParam<SegmentRow> {};

TEST_P(AtscSegment, ConvertsEachMode) {
  const auto b = hex(GetParam().bytes);
  char out[64];
  sectab_text_status_t status = SECTAB_TEXT_OK;
  const size_t needed = sectab_atsc_segment_to_utf8(GetParam().compression, GetParam().mode,
                                                    b.data(), b.size(), out, sizeof out, &status);
  EXPECT_EQ(status, GetParam().status);
  // Also runs for the refused rows, so the converter has to write an ending NUL when it converts
  // nothing.
  EXPECT_STREQ(out, GetParam().utf8);
  EXPECT_EQ(needed, std::string(GetParam().utf8).size());
}

// Modes 00 to 06 supply the high byte of each character: mode 04 with byte 10 is U+0410, mode 06
// with 27 is U+0627. Zero bytes at the end are padding and add no text. Mode 3F is UTF-16, where
// D83D DE00 joins to U+1F600, while DE00 alone and the odd last byte each become U+FFFD.
// Compression 1 and 2 are reported as compressed, but 3 as not convertible, like the mode 3E.
INSTANTIATE_TEST_SUITE_P(
    Modes, AtscSegment,
    testing::Values(SegmentRow{0, 0x00, "41 E9 00", SECTAB_TEXT_OK, "A\xC3\xA9"},
                    SegmentRow{0, 0x01, "00 01", SECTAB_TEXT_OK, "\xC4\x80\xC4\x81"},
                    SegmentRow{0, 0x03, "91", SECTAB_TEXT_OK, "\xCE\x91"},
                    SegmentRow{0, 0x04, "10", SECTAB_TEXT_OK, "\xD0\x90"},
                    SegmentRow{0, 0x05, "D0", SECTAB_TEXT_OK, "\xD7\x90"},
                    SegmentRow{0, 0x06, "27", SECTAB_TEXT_OK, "\xD8\xA7"},
                    SegmentRow{0, 0x02, "", SECTAB_TEXT_OK, ""},
                    // UTF-16: a surrogate pair joined, a lone surrogate, padding, a cut unit
                    SegmentRow{0, 0x3F, "00 41 D8 3D DE 00 00 00", SECTAB_TEXT_OK,
                               "A\xF0\x9F\x98\x80"},
                    SegmentRow{0, 0x3F, "DE 00 26 3A 41", SECTAB_TEXT_OK,
                               "\xEF\xBF\xBD\xE2\x98\xBA\xEF\xBF\xBD"},
                    SegmentRow{1, 0x00, "41 42", SECTAB_TEXT_COMPRESSED, ""},
                    SegmentRow{2, 0x00, "41 42", SECTAB_TEXT_COMPRESSED, ""},
                    SegmentRow{3, 0x00, "41 42", SECTAB_TEXT_NOT_CONVERTIBLE, ""},
                    SegmentRow{0, 0x3E, "41 42", SECTAB_TEXT_NOT_CONVERTIBLE, ""}));

TEST(AtscText, StringsWithLanguagesAndSegments) {
  // Two strings: "eng" with a Latin segment and a compressed one, "fra" in UTF-16.
  const auto b =
      hex("02  65 6E 67 02  00 00 02 48 69  01 00 02 AB CD"
          "    66 72 61 01  00 3F 04 00 C9 00 74");
  // The input starts with the number of strings. Each string has three language bytes and a
  // segment count, and each segment has compression, mode, byte count and data: 00 00 02 48 69 is
  // an uncompressed segment of 2 bytes, "Hi".
  sectab_atsc_text_t* t = sectab_atsc_text_decode(b.data(), b.size());
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->i_strings_count, 2);
  const sectab_atsc_text_string_t& eng = t->p_strings[0];
  // Exactly three bytes are read, without counting on a NUL behind the code.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(eng.i_iso_639_code), 3), "eng");
  EXPECT_TRUE(eng.b_language);
  EXPECT_FALSE(eng.b_truncated);
  ASSERT_EQ(eng.i_segments_count, 2);
  // The text of the string comes from the segments that could be converted. The compressed one
  // adds nothing to it and is counted in i_not_converted, while its raw bytes stay available in
  // the segment.
  EXPECT_STREQ(eng.psz_text, "Hi");
  EXPECT_EQ(eng.i_not_converted, 1u);
  const sectab_atsc_text_segment_t& compressed = eng.p_segments[1];
  EXPECT_EQ(compressed.i_status, SECTAB_TEXT_COMPRESSED);
  EXPECT_EQ(compressed.i_number_bytes, 2);
  EXPECT_EQ(compressed.i_bytes[0], 0xAB);
  EXPECT_EQ(compressed.i_bytes[1], 0xCD);
  EXPECT_STREQ(compressed.psz_text, "");
  EXPECT_STREQ(t->p_strings[1].psz_text, "\xC3\x89t");
  sectab_atsc_text_delete(t);
}

TEST(AtscText, CutStructuresKeepWhatCameBefore) {
  struct Row {
    const char* bytes;
    // Strings expected in the result, counting the cut one; the three fields below describe the
    // last of them.
    uint8_t strings;
    bool language;
    uint8_t segments;
    const char* text;
  };
  // In the first row the second string breaks off after one of its three language bytes, so it is
  // listed without language or segments. In the second row the last segment announces 5 bytes and
  // has 1: it is dropped whole, and the segment before it keeps its "A". In the third the only
  // string ends inside its language code.
  for (const Row row : {Row{"02 65 6E 67 01 00 00 01 41 65", 2, false, 0, ""},
                        Row{"01 65 6E 67 02 00 00 01 41 00 00 05 42", 1, true, 1, "A"},
                        Row{"01 65 6E", 1, false, 0, ""}}) {
    const auto b = hex(row.bytes);
    sectab_atsc_text_t* t = sectab_atsc_text_decode(b.data(), b.size());
    ASSERT_NE(t, nullptr);
    // An ASSERT, because the line below indexes with this count.
    ASSERT_EQ(t->i_strings_count, row.strings) << row.bytes;
    const sectab_atsc_text_string_t& last = t->p_strings[row.strings - 1];
    EXPECT_TRUE(last.b_truncated) << row.bytes;
    EXPECT_EQ(last.b_language != 0, row.language) << row.bytes;
    EXPECT_EQ(last.i_segments_count, row.segments) << row.bytes;
    // A string cut before its first segment may have no text at all, so null is accepted as well
    // as an empty one.
    if (last.psz_text != nullptr) {
      EXPECT_STREQ(last.psz_text, row.text);
    }
    sectab_atsc_text_delete(t);
  }
  // No input still gives a structure, with zero strings, which has to be deleted like any other.
  sectab_atsc_text_t* empty = sectab_atsc_text_decode(nullptr, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->i_strings_count, 0);
  sectab_atsc_text_delete(empty);
  sectab_atsc_text_delete(nullptr);
}

}  // namespace
