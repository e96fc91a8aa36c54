// Character tables, JSON escaping, times and BCD values of the dump tool.
#include <gtest/gtest.h>

#include "support/support.h"
#include "text.h"
#include "timefmt.h"

using zdtest::hex;

namespace {

struct TextRow {
  const char* bytes;
  const char* utf8;
  const char* charset;
};

class DumpText : public testing::TestWithParam<TextRow> {};

TEST_P(DumpText, EachSelectorGivesUtf8) {
  auto b = hex(GetParam().bytes);
  EXPECT_EQ(zddump::dvb_text(b.data(), b.size()), GetParam().utf8);
  EXPECT_EQ(zddump::dvb_charset_name(b.data(), b.size()), GetParam().charset);
}

INSTANTIATE_TEST_SUITE_P(
    Selectors, DumpText,
    testing::Values(TextRow{"41 42 43", "ABC", "ISO 6937"},
                    // ISO 6937: a non-spacing acute accent (0xC2) before the letter
                    TextRow{"43 61 66 C2 65", "Caf\xC3\xA9", "ISO 6937"},
                    TextRow{"01 C0", "\xD0\xA0", "ISO 8859-5"},        // Cyrillic
                    TextRow{"02 C7", "\xD8\xA7", "ISO 8859-6"},        // Arabic alef
                    TextRow{"03 E1", "\xCE\xB1", "ISO 8859-7"},        // Greek alpha
                    TextRow{"04 E0", "\xD7\x90", "ISO 8859-8"},        // Hebrew alef
                    TextRow{"05 FD", "\xC4\xB1", "ISO 8859-9"},        // dotless i
                    TextRow{"0B A4", "\xE2\x82\xAC", "ISO 8859-15"},   // euro sign
                    TextRow{"10 00 02 B1", "\xC4\x85", "ISO 8859-2"},  // a with ogonek
                    TextRow{"11 00 41 04 1F", "A\xD0\x9F", "UCS-2"},
                    TextRow{"12 B0 A1", "\xEA\xB0\x80", "KS X 1001"},  // Hangul GA
                    TextRow{"13 D6 D0", "\xE4\xB8\xAD", "GB 2312"},    // zhong
                    TextRow{"14 A4 A4", "\xE4\xB8\xAD", "Big5"},       // zhong
                    TextRow{"15 C3 A9 74 C3 A9", "\xC3\xA9t\xC3\xA9", "UTF-8"},
                    // control codes: emphasis dropped, CR/LF becomes a line feed
                    TextRow{"86 41 87 8A 42", "A\nB", "ISO 6937"}, TextRow{"", "", "ISO 6937"}));

TEST(DumpText, InvalidBytesBecomeReplacementCharacters) {
  auto b = hex("15 41 FF 42");
  EXPECT_EQ(zddump::dvb_text(b.data(), b.size()),
            "A\xEF\xBF\xBD"
            "B");
  EXPECT_EQ(zddump::json_escape("a\"b\\\n\x01\xFF"), "a\\\"b\\\\\\n\\u0001\xEF\xBF\xBD");
  EXPECT_EQ(zddump::json_escape("\xC3\xA9"), "\xC3\xA9");
  EXPECT_EQ(zddump::json_escape("\xC0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong
}

TEST(DumpText, AtscSegments) {
  std::string out;
  auto latin = hex("41 E9");
  EXPECT_TRUE(zddump::atsc_segment_text(0, 0x00, latin.data(), latin.size(), out));
  EXPECT_EQ(out, "A\xC3\xA9");
  auto utf16 = hex("00 41 26 3A");
  EXPECT_TRUE(zddump::atsc_segment_text(0, 0x3F, utf16.data(), utf16.size(), out));
  EXPECT_EQ(out, "A\xE2\x98\xBA");
  EXPECT_FALSE(zddump::atsc_segment_text(1, 0x00, latin.data(), latin.size(), out));
  EXPECT_FALSE(zddump::atsc_segment_text(0, 0x3E, latin.data(), latin.size(), out));
}

TEST(DumpTime, DvbTimesDurationsAndGps) {
  // ETSI EN 300 468's example: 93/10/13 12:45:00 is coded as 0xC079124500.
  EXPECT_EQ(zddump::dvb_time(0xC079124500ull), "1993-10-13T12:45:00Z");
  EXPECT_EQ(zddump::dvb_time(0xFFFFFFFFFFull), "undefined");
  EXPECT_EQ(zddump::bcd_duration(0x014530), "01:45:30");
  EXPECT_EQ(zddump::seconds_duration(90061), "25:01:01");
  EXPECT_EQ(zddump::gps_time(0, 0), "1980-01-06T00:00:00Z");
  // ATSC A/65's STT example value 0x3B9ACA00 GPS seconds with an offset of 0x12.
  EXPECT_EQ(zddump::gps_time(0x3B9ACA00u, 0x12), "2011-09-14T01:46:22Z");
  EXPECT_EQ(zddump::bcd_value(0x01234567, 8), 1234567u);
}

}  // namespace
