// The text and JSON renderings of a dump record.
#include "render.h"

#include <gtest/gtest.h>

#include "descriptors_json.h"

namespace {

TEST(DumpRender, TextShowsFieldsListsAndDescriptorNames) {
  using zddump::Json;
  Json service_descriptor = {
      {"tag", 72},
      {"name", "service_descriptor"},
      {"length", 7},
      {"raw", "01000454562031"},
      {"decoded", true},
      {"fields",
       {{"service_type", {{"value", 1}, {"label", "digital television service"}}},
        {"service_name", {{"text", "TV 1"}, {"charset", "ISO 6937"}}}}}};
  Json private_descriptor = {{"tag", 95},
                             {"name", "private_data_specifier_descriptor"},
                             {"length", 4},
                             {"raw", "00000028"},
                             {"decoded", false}};
  Json r = {{"table", "sdt"},
            {"pid", 17},
            {"table_id", 66},
            {"extension", 1},
            {"version", 3},
            {"current_next", true},
            {"original_network_id", 8916},
            {"services",
             Json::array({{{"service_id", 1},
                           {"running_status", {{"value", 4}, {"label", "running"}}},
                           {"descriptors", Json::array({service_descriptor, private_descriptor})}},
                          {{"service_id", 2}, {"descriptors", Json::array()}}})},
            {"languages", Json::array({"eng", "fra"})},
            {"absent", nullptr}};
  EXPECT_EQ(zddump::render_text(r),
            "SDT on PID 0x0011: table_id 0x42, extension 1, version 3, current\n"
            "  original_network_id: 8916\n"
            "  services (2):\n"
            "    [0] service_id: 1, running_status: 4 (running)\n"
            "      descriptors (2):\n"
            "        [0] service_descriptor (tag 0x48, length 7)\n"
            "          service_type: 1 (digital television service)\n"
            "          service_name: TV 1\n"
            "        [1] private_data_specifier_descriptor (tag 0x5f, length 4): 00000028\n"
            "    [1] service_id: 2\n"
            "  languages: eng, fra\n");
  EXPECT_EQ(zddump::render_json(r).find('\n'), std::string::npos);
}

TEST(DumpRender, ControlBytesNeverReachTheTerminal) {
  zddump::Json r = {{"table", "EIT"}, {"title", "a\x1b[2Jb\nc"}};
  EXPECT_EQ(zddump::render_text(r), "EIT\n  title: a\xEF\xBF\xBD[2Jb\nc\n");
  EXPECT_NE(zddump::render_json(r).find("\\u001b"), std::string::npos);
}

// Found by fuzzing the dump core: a service name in UCS-2, UTF-8 or a two-byte table may hold
// C1 controls (U+0080-U+009F), CSI U+009B among them, which the text view printed as they
// stood. Other characters of two bytes stay.
TEST(DumpRender, C1ControlsNeverReachTheTerminal) {
  zddump::Json r = {{"table", "SDT"},
                    {"name",
                     "a\xC2\x9B"
                     "2Jb\xC2\x80\xC2\x9F\xC2\xA0\xC3\xA9"}};
  EXPECT_EQ(zddump::render_text(r),
            "SDT\n  name: a\xEF\xBF\xBD"
            "2Jb\xEF\xBF\xBD\xEF\xBF\xBD\xC2\xA0\xC3\xA9\n");
  const uint8_t ucs2[] = {0x11, 0x00, 'N', 0x00, 0x9B, 0x00, 'x'};
  zddump::Json s = {{"table", "SDT"}, {"name", zddump::dvb_string_json(ucs2, sizeof ucs2)}};
  EXPECT_EQ(zddump::render_text(s), "SDT\n  name: N\xEF\xBF\xBDx\n");
}

// An event text with a tab, a line break (0x8A) and emphasis: the tab reads as a space, the
// line break as a new line, the emphasis between asterisks, and no control reaches the terminal;
// the JSON text leaves the emphasis out and gives it apart.
TEST(DumpRender, TabsLineBreaksAndEmphasisReadAsText) {
  const uint8_t text[] = {'A', 0x09, 'B', 0x8A, 0x86, 'C', 0x87, 0x1B, '[', '2', 'J'};
  zddump::Json r = {{"table", "EIT"}, {"title", zddump::dvb_string_json(text, sizeof text)}};
  EXPECT_EQ(zddump::render_text(r), "EIT\n  title: A B\n*C*\xEF\xBF\xBD[2J\n");
  EXPECT_EQ(r["title"]["text"], "A\tB\nC\x1B[2J");
  EXPECT_EQ(r["title"]["emphasised"],
            "A\tB\n\xEE\x82\x86"
            "C\xEE\x82\x87\x1B[2J");
}

}  // namespace
