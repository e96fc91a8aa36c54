// Broadcast text through the C++ layer: std::string of UTF-8 from the C converters.
#include <string>
#include <vector>

#include "cpp/cpp_cases.h"

namespace {

using namespace cpptest;

TEST(CppText, DvbStringsAsStdString) {
  // In ISO 6937 the accent byte precedes its letter, so C2 65 becomes é (C3 A9); 8A becomes a
  // newline and E2 becomes U+0110.
  const Bytes iso6937 = zdtest::hex("43 61 66 C2 65 8A E2");
  sectab_text_result_t result{};
  EXPECT_EQ(zd::dvb_text(iso6937, 0, &result), "Caf\xC3\xA9\n\xC4\x90");
  EXPECT_STREQ(result.psz_charset, "ISO 6937");
  // With the flag, the emphasis codes 86 and 87 survive as private-use U+E086 and U+E087.
  EXPECT_EQ(zd::dvb_text(zdtest::hex("86 41 87"), SECTAB_TEXT_KEEP_EMPHASIS),
            "\xEE\x82\x86"
            "A\xEE\x82\x87");
  EXPECT_EQ(zd::dvb_text(Bytes{}), "");
  // Longer than any small-string buffer: the whole text comes back.
  const std::string many(300, 'x');
  EXPECT_EQ(zd::dvb_text(Bytes(many.begin(), many.end())), many);
}

TEST(CppText, AtscStringsAndSegments) {
  sectab_text_status_t status = SECTAB_TEXT_OK;
  // Mode 0x3F reads byte pairs as UTF-16, so 26 3A is U+263A.
  EXPECT_EQ(zd::atsc_segment_text(0, 0x3F, zdtest::hex("00 41 26 3A"), &status), "A\xE2\x98\xBA");
  EXPECT_EQ(status, SECTAB_TEXT_OK);
  EXPECT_EQ(zd::atsc_segment_text(1, 0x00, zdtest::hex("41"), &status), "");
  EXPECT_EQ(status, SECTAB_TEXT_COMPRESSED);
  const std::vector<zd::atsc_string> strings = zd::atsc_text(
      zdtest::hex("02 65 6E 67 02 00 00 02 48 69 02 00 01 AB  66 72 61 01 00 00 05 41"));
  ASSERT_EQ(strings.size(), 2u);
  EXPECT_EQ(strings[0].language, "eng");
  EXPECT_EQ(strings[0].text, "Hi");
  // The second "eng" segment has compression type 2, so it is counted here and adds no text.
  EXPECT_EQ(strings[0].not_converted, 1u);
  EXPECT_FALSE(strings[0].truncated);
  EXPECT_EQ(strings[1].language, "fra");
  // The "fra" segment declares five bytes but only 41 remains, and that partial byte is not
  // returned.
  EXPECT_TRUE(strings[1].truncated);
  EXPECT_EQ(strings[1].text, "");
}

}  // namespace
